-- The report runner limits an operator with warehouse rights to the rows of those warehouses, so
-- the line views offered to reports carry the warehouse of their document. Read by
-- common/db/SchemaScript like 001-base.sql (an engine's lines may be fenced inside a statement);
-- each view is dropped first, so the step can run again on a store that has them.

-- Audited purchase receipts (returns excluded) with their payment status.
drop view V_CGGoDepot_M;
create view V_CGGoDepot_M as
select m.DH as 单号,
       m.FOld_DH as 原始单号,
       m.FDate as 日期,
       p.FName as 供应商,
       m.FJE as 金额,
       m.FKFangShi as 付款方式,
       m.FKDate as 付款日期,
       m.FMemo as 备注,
       m.FDepot as 仓库编号
from CG_GoDepot_M m
left join ClientMsg p on p.FNo = m.FProvider
where m.FType = '采购入库' and m.isFlag = 1;

-- Lines of audited purchase documents, receipts and returns (returns carry negative
-- quantities). Serves both the purchase detail list and payment against documents.
drop view V_CGGoDepot_D;
create view V_CGGoDepot_D as
select m.DH as 单号,
       m.FDate as 日期,
       p.FName as 供应商,
       d.Fincode as 编号,
       g.FName as 名称,
       g.FGuGe as 规格,
       g.FChanDi as 产地,
       g.FUnit as 单位,
       d.FSL as 数量,
       d.FDJ as 单价,
       d.FJE as 金额,
       d.FMemo as 备注,
       m.FDepot as 仓库编号
from CG_GoDepot_D d
join CG_GoDepot_M m on m.DH = d.DH
left join Goods g on g.FIncode = d.Fincode
left join ClientMsg p on p.FNo = m.FProvider
where m.isFlag = 1;

-- Lines of audited sales documents and settled till bills. The warranty date is the document
-- date plus the goods' warranty months, NULL when the goods have none; month-end dates clamp
-- to the last day of the target month on both engines.
drop view V_XS_OutDepot_D;
create view V_XS_OutDepot_D as
select m.DH as 单号,
       m.FDate as 日期,
       k.FName as 客户名称,
       d.Fincode as 编号,
       g.FName as 名称,
       g.FGuGe as 规格,
       g.FChanDi as 产地,
       g.FUnit as 单位,
       d.FSL as 数量,
       d.FDJ as 单价,
       d.FJE as 金额,
-- @sqlite
       case when g.FZBQ is null or g.FZBQ = '' or g.FZBQ glob '*[^0-9]*' or m.FDate is null then null
            else min(date(m.FDate, '+' || g.FZBQ || ' months'),
                     date(m.FDate, 'start of month', '+' || (cast(g.FZBQ as integer) + 1) || ' months', '-1 day'))
       end as 质保日期,
-- @postgres
       case when g.FZBQ ~ '^[0-9]+$'
            then cast(m.FDate + cast(g.FZBQ as integer) * interval '1 month' as date)
            else cast(null as date)
       end as 质保日期,
-- @all
       d.FMemo as 备注,
       m.FDepotNO as 仓库编号
from XS_OutDepot_D d
join XS_OutDepot_M m on m.DH = d.DH
left join Goods g on g.FIncode = d.Fincode
left join ClientMsg k on k.FNo = m.FClientNO
where m.isFlag = 1;

-- Base schema of the store database (SQLite file or PostgreSQL 15).
--
-- Read by common/db/SchemaScript: the percent tokens are column types that each engine spells its own way,
-- a statement ends with ";" at the end of a line, and engine-only blocks are fenced by the
-- engine markers. Keep comments on their own lines: the loader passes everything else to the server.
--
-- Names are never quoted. PostgreSQL folds them to lower case and SQLite compares them without
-- regard to case, so FIncode/Fincode, FNO/FNo, XS_Outdepot_M/XS_OutDepot_M all reach one object.
-- Flags are smallint 0/1 and compared as numbers. Views are read only; writes go to base tables.
-- Index names are unique across the database (PostgreSQL keeps them in one namespace).

create table SchemaVersion (
    id %id,
    Version %i not null
);

-- ===================================================================================
-- System, settings and rights
-- ===================================================================================

-- Settings rows (名称 '系统设置'), value lists, the chain-server and chain-organisation rows
-- and remote SQL commands all share this table.
create table DataDictionary (
    id %id,
    名称 %t,
    编号 %t,
    值 %t
);
-- A setting is found by its control name without regard to case.
create unique index DataDictionary_lower_编号 on DataDictionary(lower(编号)) where 名称='系统设置';
create index DataDictionary_名称 on DataDictionary(名称);
-- At most one chain-server row and one chain-organisation row.
create unique index DataDictionary_名称_ChainServer on DataDictionary(名称) where 名称='连锁服务器';
create unique index DataDictionary_编号_ChainOrg on DataDictionary(编号) where 编号='连锁机构';

create table PrinterSet (
    id %id,
    MName %t,
    Printer %t,
    Printer2 %t,
    P_MoShi %t,
    PCount %i,
    BiaoTou %t,
    YeMei %t,
    YeJiao %t,
    PosPrint %t,
    PosPort %t,
    frfName %t
);
create unique index PrinterSet_MName on PrinterSet(MName);

create table PerMsg (
    id %id,
    FNo %t,
    FName %t not null,
    JName %t not null,
    Sex %t,
    ShengRi %d,
    Tel %t,
    F_Tel %t,
    H_Tel %t,
    PY_Date %d,
    SFZ_Code %t,
    Address %t,
    GongZuo %t default '系统操作员',
    ZheKou %m,
    Memo %t,
    FStat %t default '在职',
    FBMNo %t,
    PassWord %t,
    -- Never default to full rights: a new operator starts with none.
    M_QuanXian %t default '',
    D_QuanXian %t default '',
    isFlag %f,
    UpTime %dt
);
create unique index PerMsg_FNo on PerMsg(FNo);

create table ModuleMsg (
    id %id,
    模块名称 %t,
    描述 %t,
    -- NULL, not '': the rights editor offers rows whose group is in its list or is null.
    系统名称 %t default null,
    组件 %t
);
create unique index ModuleMsg_模块名称 on ModuleMsg(模块名称);

-- Exactly one row: product title and about text (enciphered), accounts-opened flag.
create table CorvaneSoft (
    id %id,
    SoftName %t,
    SoftMsg %t,
    isKaiZhang %f,
    KZDate %d
);

create table logmsg (
    id %id,
    FNo %t,
    FCZY %t,
    FMemo %t,
    IP %t,
    -- Not written by the programs; the server stamps each entry.
    FDate %dt default %now
);

-- Groups of tables emptied by the data initialisation; group '0' is always emptied.
create table ChuSH (
    id %id,
    SName %t,
    tName %t,
    XS %f,
    ModName %t
);
create unique index ChuSH_SName on ChuSH(SName);

-- ===================================================================================
-- Master data
-- ===================================================================================

create table Goods (
    id %id,
    FIncode %t,
    FName %t not null,
    FjName %t not null,
    FGuGe %t,
    FUnit %t,
    FBZSL %m,
    FPinPai %t,
    FCBSuanFa %t default '加权平均法',
    -- Category code; a stock item's code starts with '01'.
    FLeiBie %t not null,
    FChanDi %t,
    FDemo %t,
    -- Unset limits stay NULL so that they never raise the stock alarm.
    FShangXian %m default null,
    FXiaXian %m default null,
    FLSJ %u,
    FPFJ %u,
    FHYJ %u,
    FEditPrc %t default '启用',
    FisZK %t default '启用',
    FZKValue %m default 100,
    FEditZK smallint not null default 1,
    FLowZK %m,
    FJQJ %u default 0,
    FJJ %u,
    FCangWei %t,
    FTM %t,
    isTY %f,
    -- Warranty in months ('3', '6', '12', '24', '36').
    FZBQ %t,
    isJZ %f,
    FShuXing %t,
    FzbCode %t,
    FSort %i,
    isFlag %f,
    UpTime %dt
);
create unique index Goods_FIncode on Goods(FIncode);
create index Goods_FTM on Goods(FTM);
create index Goods_FLeiBie on Goods(FLeiBie);

create table ClsMsg (
    id %id,
    FNo %t,
    ClsName %t,
    ClsType %t,
    isFlag %f,
    FSort %i
);
create unique index ClsMsg_FNo on ClsMsg(FNo);

-- Departments; on a chain server also the chain organisations (isFD, isZY).
create table ClsygMsg (
    id %id,
    FNo %t,
    ClsName %t,
    ClsType %t,
    isFlag %f,
    isFD %f,
    isZY %f
);
create unique index ClsygMsg_FNo on ClsygMsg(FNo);

create table PinPaiMsg (
    id %id,
    FName %t,
    isFlag %f
);
create unique index PinPaiMsg_FName on PinPaiMsg(FName);

create table DepotMsg (
    id %id,
    FNo %t,
    FName %t,
    isFlag %f
);
create unique index DepotMsg_FNo on DepotMsg(FNo);

-- One row per till; FName is the workstation's PosID.
create table PosMsg (
    id %id,
    FName %t,
    FDepot %t,
    isFlag %f
);
create unique index PosMsg_FName on PosMsg(FName);

create table FeiYongMsg (
    id %id,
    Type_Name %t,
    LB %t,
    isFlag %f
);
create unique index FeiYongMsg_LB_Type_Name on FeiYongMsg(LB, Type_Name);

-- Kept only so that the code-list dataset's query opens; it has no columns of its own.
create table zbCode (
    id %id
);

-- Every trading unit, clients and providers alike; ProviderMsg is a view over it.
create table ClientMsg (
    id %id,
    FNo %t,
    FName %t not null,
    JName %t not null,
    FType %t default '单位',
    FPer %t,
    Sex %t,
    ShengRi %d,
    SFZ_Code %t,
    FTel %t,
    H_Tel %t,
    Fax %t,
    Address %t,
    JiBie %t default '普通',
    yxGuaZhang %t default '启用',
    Memo %t,
    xf_CiShu %i,
    xf_JE %m,
    frfName %t,
    X_XKZ_Code %t,
    X_Type %t,
    X_JYFanWei %t,
    X_EYXQ %d,
    X_BYXQ %d,
    dwType %t,
    isQT %f,
    isFlag %f,
    UpTime %dt
);
create unique index ClientMsg_FNo on ClientMsg(FNo);

-- ===================================================================================
-- Stock
-- ===================================================================================

-- One row per goods and warehouse. New goods and warehouses insert empty rows that rely on
-- the zero defaults; postings add to FSL/FJE in place.
create table NowDepot (
    id %id,
    Fincode %t,
    DepotNo %t,
    FSL %m default 0,
    FJE %m default 0,
    FDJ %u default 0,
    UpFlag %f
);
create unique index NowDepot_Fincode_DepotNo on NowDepot(Fincode, DepotNo);
create index NowDepot_DepotNo on NowDepot(DepotNo);

-- Stock movement journal; FSL is signed, UserName is the operator's name.
create table JXCMX (
    id %id,
    FDate %dt,
    Fincode %t,
    FSL %m,
    FJE %m,
    FLB %t,
    FDepotNo %t,
    UserName %t
);
-- One opening row per goods and warehouse; the opening-balance screen updates it in place.
create unique index JXCMX_Fincode_FDepotNo_QiChu on JXCMX(Fincode, FDepotNo) where FLB='期初';
create index JXCMX_Fincode_FDate on JXCMX(Fincode, FDate);

-- Goods combinations: FIncode is a component of FGroupCode, FSL its quantity.
create table GroupMsg (
    id %id,
    FGroupCode %t,
    Fincode %t,
    FSL %m
);
create unique index GroupMsg_FGroupCode_Fincode on GroupMsg(FGroupCode, Fincode);

-- ===================================================================================
-- Stock documents: header _M (unique DH, isFlag 1 once audited) and lines _D (by DH)
-- ===================================================================================

-- Purchase receipts (CG) and returns (CT). FKFangShi/FKDate record payment against the
-- document; FKFangShi stays NULL until set, so an untouched document matches neither the
-- paid nor the unpaid filter.
create table CG_GoDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FType %t,
    FDepot %t,
    FProvider %t,
    FOld_DH %t,
    Fjd_JinE %m,
    FYFJE %m,
    FYHJE %m,
    FJE %m,
    FK_JE %m,
    GZ_JE %m,
    XY_JE %m,
    PJ_JE %m,
    QT_JE %m,
    FKFangShi %t default null,
    FKDate %d
);
create unique index CG_GoDepot_M_DH on CG_GoDepot_M(DH);

create table CG_GoDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t
);
create index CG_GoDepot_D_DH on CG_GoDepot_D(DH);

-- Back-office sales (XS/XT) and till bills; the till-only columns stay empty on back-office rows.
create table XS_OutDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FType %t,
    FDepotNO %t,
    FClientNO %t,
    DJ_Type %t,
    FOld_DH %t,
    YS_JE %m,
    FZK %m,
    YH_JE %m,
    FJE %m,
    XJ_JE %m,
    GZ_JE %m,
    XY_JE %m,
    PJ_JE %m,
    QT_JE %m,
    CZ_JE %m,
    BCID %t,
    SJXJ_JE %m,
    JC_JE %m,
    SK_JE %m,
    ZhaoLing %m,
    FCardNo %t,
    IC_JiFen %m
);
create unique index XS_OutDepot_M_DH on XS_OutDepot_M(DH);
create index XS_OutDepot_M_BCID on XS_OutDepot_M(BCID);

-- FZK defaults to 100: till lines leave it unset and a later price change multiplies by it.
-- A till line's FMemo holds the goods' category code.
create table XS_OutDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t,
    FYSDJ %u,
    FZK %m default 100,
    FJJ %u,
    FDepotNo %t,
    FBZSL %m,
    XFType %t
);
create index XS_OutDepot_D_DH on XS_OutDepot_D(DH);
-- Last sale price look-ups read the newest line of a goods item.
create index XS_OutDepot_D_Fincode on XS_OutDepot_D(Fincode);

-- Transfers (TD).
create table TiaoDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    YDepotNo %t,
    MDepotNo %t,
    FFahuo %t,
    FShouHuo %t
);
create unique index TiaoDepot_M_DH on TiaoDepot_M(DH);

create table TiaoDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t
);
create index TiaoDepot_D_DH on TiaoDepot_D(DH);

-- Stocktakes (PD); a line's FSL is the signed difference.
create table PanDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FDepotNO %t
);
create unique index PanDepot_M_DH on PanDepot_M(DH);

create table PanDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t
);
create index PanDepot_D_DH on PanDepot_D(DH);

-- Stock price adjustments (TJ); a line's FSL is the stock quantity at entry.
create table TiaoJia_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FDepotNo %t
);
create unique index TiaoJia_M_DH on TiaoJia_M(DH);

create table TiaoJia_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t,
    FYDJ %u,
    FXDJ %u
);
create index TiaoJia_D_DH on TiaoJia_D(DH);

-- Direct-ship sales (TX) and returns (TT): no stock moves, only the two ledgers.
create table TiaoXiao_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FType %t,
    FDepot %t,
    FProvider %t,
    FClientNO %t,
    FKJinE %m,
    FKJZJE %m,
    SKJinE %m,
    SKJZJE %m
);
create unique index TiaoXiao_M_DH on TiaoXiao_M(DH);

create table TiaoXiao_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t,
    FJJ %u,
    FCBJE %m
);
create index TiaoXiao_D_DH on TiaoXiao_D(DH);

-- Other receipts (QG).
create table QT_GoDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FType %t,
    FDepotNO %t,
    FBMNo %t
);
create unique index QT_GoDepot_M_DH on QT_GoDepot_M(DH);

create table QT_GoDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t
);
create index QT_GoDepot_D_DH on QT_GoDepot_D(DH);

-- Other issues (QO).
create table QT_OutDepot_M (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FFZR %t,
    FMemo %t,
    isFlag %f,
    FType %t,
    FDepotNO %t,
    FBMNo %t
);
create unique index QT_OutDepot_M_DH on QT_OutDepot_M(DH);

create table QT_OutDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJE %m,
    FMemo %t
);
create index QT_OutDepot_D_DH on QT_OutDepot_D(DH);

-- Distribution deliveries, read only by the till's remote stock rebuild. Nothing here writes them.
create table PS_OutDepot_M (
    id %id,
    DH %t,
    isFlag %f
);
create unique index PS_OutDepot_M_DH on PS_OutDepot_M(DH);

create table PS_OutDepot_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FBZSL %m,
    FDJ %u,
    FJE %m
);
create index PS_OutDepot_D_DH on PS_OutDepot_D(DH);

-- ===================================================================================
-- Ledgers, vouchers, finance
-- ===================================================================================

-- Receivables. One document writes several rows, so FDH is not unique; a balance is sum(FJE).
-- FClientNO holds a client number or a card number.
create table ShouKuan (
    id %id,
    QiJian %t,
    FDate %d,
    FGroup %t,
    FDanZi %t,
    FDH %t,
    FClientNO %t,
    FJE %m,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create index ShouKuan_FDH on ShouKuan(FDH);
create index ShouKuan_FClientNO on ShouKuan(FClientNO);

-- Payables, kept like ShouKuan.
create table FuKuan (
    id %id,
    QiJian %t,
    FDate %d,
    FGroup %t,
    FDanZi %t,
    FDH %t,
    FProviderNO %t,
    FJE %m,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create index FuKuan_FDH on FuKuan(FDH);
create index FuKuan_FProviderNO on FuKuan(FProviderNO);

-- Other income (QS).
create table QTShouRu (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    FClientNo %t,
    SR_Type %t,
    FJE %m,
    XJ_JE %m,
    GZ_JE %m,
    FMemo %t,
    isFlag %f
);
create unique index QTShouRu_DH on QTShouRu(DH);

-- Expenses (QZ).
create table QTZhiChu (
    id %id,
    DH %t,
    FDate %d,
    QiJian %t,
    FCZY %t,
    ZC_Type %t,
    FJE %m,
    XJ_JE %m,
    GZ_JE %m,
    FMemo %t,
    isFlag %f
);
create unique index QTZhiChu_DH on QTZhiChu(DH);

-- Stored summary queries: the lines of one query are its rows in id order.
create table R_SQL (
    id %id,
    RName %t,
    SQLText %t
);
create index R_SQL_RName on R_SQL(RName);

-- ===================================================================================
-- Promotions
-- ===================================================================================

create table CuXiao (
    id %id,
    CXBH %t,
    CXType %t,
    CXName %t,
    ZKL %m,
    YXJiBie %i,
    sDate %d,
    eDate %d,
    sTime %tm,
    eTime %tm,
    sWeek1 %f,
    sWeek2 %f,
    sWeek3 %f,
    sWeek4 %f,
    sWeek5 %f,
    sWeek6 %f,
    sWeek7 %f,
    isQY %f,
    FMemo %t,
    FDuiXiang %t,
    UpTime %dt
);
create unique index CuXiao_CXBH on CuXiao(CXBH);

create table CuXiao_D (
    id %id,
    CXBH %t,
    Fincode %t,
    FTeJia %u,
    FXLFangShi %t,
    FXL_GSL %m
);
create index CuXiao_D_CXBH on CuXiao_D(CXBH);

-- ===================================================================================
-- Membership cards
-- ===================================================================================

create table ICCardType (
    id %id,
    FTypeNo %t,
    FTypeName %t,
    isCZ %t default '禁用',
    isJF %t default '启用',
    isZK %t default '禁用',
    isJC %t default '禁用',
    isAutoSJ %t default '禁用',
    JF_XiaXian %m,
    JF_ShangXian %m,
    FZK %m,
    FMemo %t,
    isFlag %f
);
create unique index ICCardType_FTypeNo on ICCardType(FTypeNo);

-- Balances default to 0: nothing sets them on a new card, and recharges add to them.
create table ICCardMsg (
    id %id,
    CardNo %t,
    CardNNo %t,
    CardTypeNo %t,
    CardStat %t,
    HY_Name %t,
    HY_Sex %t,
    HY_SRType %t,
    HY_ShengRi %d,
    HY_Tel %t,
    HY_HTel %t,
    HY_Address %t,
    HY_SFZ %t,
    FMemo %t,
    KS_Date %d,
    YX_Date %d,
    isCZ %t,
    isJF %t,
    isZK %t,
    isJC %t,
    CZ_JinE %m default 0,
    JF_FenShu %m default 0,
    dPass %t,
    qPass %t,
    isFlag %f
);
-- Card replacement relies on the database refusing a duplicate card number.
create unique index ICCardMsg_CardNo on ICCardMsg(CardNo);
-- Look-ups test CardNo or CardNNo; cards without an inner code may share the empty value.
create unique index ICCardMsg_CardNNo on ICCardMsg(CardNNo) where CardNNo is not null and CardNNo<>'';

-- Stored-value documents and movements. DH is the source's number and repeats.
create table ICChuZhi (
    id %id,
    QiJian %t,
    DH %t,
    FDate %dt,
    FCardNo %t,
    FCZ_JinE %m,
    FSS_JinE %m,
    FType %t,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create index ICChuZhi_DH on ICChuZhi(DH);
create index ICChuZhi_FCardNo on ICChuZhi(FCardNo);

-- Points documents and movements.
create table ICJiFen (
    id %id,
    QiJian %t,
    DH %t,
    FDate %dt,
    FCardNo %t,
    FXF_JinE %m,
    FJiFen %m,
    FType %t,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create index ICJiFen_DH on ICJiFen(DH);
create index ICJiFen_FCardNo on ICJiFen(FCardNo);

-- Count-card top-ups (JC).
create table ICJiCi_M (
    id %id,
    DH %t,
    FDate %d,
    FCardNo %t,
    FYXQ %d,
    FYS_JinE %m,
    FSS_JinE %m,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create unique index ICJiCi_M_DH on ICJiCi_M(DH);

create table ICJiCi_D (
    id %id,
    DH %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJJ %u,
    FJE %m,
    FMemo %t
);
create index ICJiCi_D_DH on ICJiCi_D(DH);

-- Count balances per card and item.
create table ICJiCi_N (
    id %id,
    FCardNo %t,
    Fincode %t,
    FSL %m,
    FDJ %u,
    FJJ %u,
    FJE %m,
    FCBJE %m
);
create unique index ICJiCi_N_FCardNo_Fincode on ICJiCi_N(FCardNo, Fincode);

-- Card consumption (XF).
create table ICXiaoFei_M (
    id %id,
    DH %t,
    FDate %d,
    FCardNo %t,
    FXF_Type %t,
    FYS_JinE %m,
    FYH_JinE %m,
    FSS_JinE %m,
    FXJ_JE %m,
    FCZ_JE %m,
    FJC_JE %m,
    FCB_JE %m,
    FCZY %t,
    FMemo %t,
    isFlag %f
);
create unique index ICXiaoFei_M_DH on ICXiaoFei_M(DH);

create table ICXiaoFei_D (
    id %id,
    DH %t,
    Fincode %t,
    FYSDJ %u,
    FZK %m,
    FDJ %u,
    FSL %m,
    FJE %m,
    FJJ %u,
    FJCYE %m,
    FMemo %t
);
create index ICXiaoFei_D_DH on ICXiaoFei_D(DH);

-- ===================================================================================
-- Till
-- ===================================================================================

-- Cashier shifts. FCZY is the cashier's number here, not the name. SDate, the shift start,
-- is written by no statement and so takes the server's time at insert.
create table SK_RiJie (
    id %id,
    PosID %t,
    BCID %t,
    FDate %d,
    FCZY %t,
    isFlag %f,
    SDate %dt default %now,
    eDate %dt,
    YSJE %m,
    SSJE %m,
    YHJE %m,
    XJ %m,
    CZ %m,
    XYK %m,
    PJ %m,
    QT %m,
    JC %m,
    FMemo %t
);
create unique index SK_RiJie_BCID on SK_RiJie(BCID);
create index SK_RiJie_PosID_isFlag on SK_RiJie(PosID, isFlag);

-- ===================================================================================
-- Report centre
-- ===================================================================================

-- Report definitions: one head row (Node '表') per report and its condition and output rows.
-- LaiYuan is set on head rows only and stays NULL elsewhere.
create table OutReport (
    id %id,
    GUID %i,
    Node %t,
    HZField_Name %t,
    Field_BName %t,
    Oper %t,
    OutValue %t,
    Logic %t,
    OtherXX %t,
    DataType %t,
    XianShi smallint not null default 1,
    FWidth %i,
    FSort %i,
    Order_No %t,
    FSum %t,
    LaiYuan %t
);
-- One head row per report number closes the max+1 race between two designers.
create unique index OutReport_GUID_Head on OutReport(GUID) where Node='表';
create index OutReport_GUID on OutReport(GUID);

-- Catalogue of the tables and views offered to user reports.
create table OutTable (
    id %id,
    TName %t,
    TValue %t,
    TyForm %t,
    InputVar %t
);
create unique index OutTable_TName on OutTable(TName);
create unique index OutTable_TValue on OutTable(TValue);

-- Their columns. Report SQL pastes only identifiers found here.
create table OutField (
    id %id,
    TName %t,
    FName %t,
    XType %t
);
create unique index OutField_TName_FName on OutField(TName, FName);

-- ===================================================================================
-- Views (read only)
-- ===================================================================================

create view ProviderMsg as
select ClientMsg.*, ClientMsg.Memo as FMemo
from ClientMsg;

create view ClientMsg_List as
select id, FNo, FName
from ClientMsg
where dwType='客户' or isQT=1;

-- Stock per goods and warehouse with the goods' data. FJQJ is the goods' cost, FDJ the
-- warehouse row's unit cost.
create view NowDepot_V as
select n.id as ID,
       n.DepotNo as FDepotNo,
       w.FName as DepotName,
       g.FIncode, g.FName, g.FjName, g.FGuGe, g.FUnit, g.FBZSL, g.FChanDi, g.FCangWei, g.FDemo,
       g.FTM, g.FzbCode, g.FLeiBie, c.ClsName,
       g.FLSJ, g.FPFJ, g.FJQJ,
       g.FShangXian, g.FXiaXian,
       n.FSL, n.FDJ, n.FJE,
       n.FSL * g.FJQJ as FCBJE
from NowDepot n
join Goods g on g.FIncode = n.Fincode
left join DepotMsg w on w.FNo = n.DepotNo
left join ClsMsg c on c.FNo = g.FLeiBie;

-- Sales picker: stock goods per warehouse as in NowDepot_V, plus every non-stock item
-- (service, timed) once, under the warehouse '#', without a stock row (ID NULL) and with no
-- stock. The '#' rows pass every warehouse and rights filter.
create view NowDepot_V_XM as
select n.id as ID,
       n.DepotNo as FDepotNo,
       w.FName as DepotName,
       g.FIncode, g.FName, g.FjName, g.FGuGe, g.FUnit, g.FBZSL, g.FChanDi, g.FCangWei, g.FDemo,
       g.FTM, g.FzbCode, g.FLeiBie, c.ClsName,
       g.FLSJ, g.FPFJ, g.FJQJ,
       g.FShangXian, g.FXiaXian,
       n.FSL, n.FDJ, n.FJE,
       cast(n.FSL * g.FJQJ as numeric) as FCBJE
from NowDepot n
join Goods g on g.FIncode = n.Fincode
left join DepotMsg w on w.FNo = n.DepotNo
left join ClsMsg c on c.FNo = g.FLeiBie
where substr(g.FLeiBie, 1, 2) = '01'
union all
select cast(null as integer) as ID,
       cast('#' as text) as FDepotNo,
       cast('#' as text) as DepotName,
       g.FIncode, g.FName, g.FjName, g.FGuGe, g.FUnit, g.FBZSL, g.FChanDi, g.FCangWei, g.FDemo,
       g.FTM, g.FzbCode, g.FLeiBie, c.ClsName,
       g.FLSJ, g.FPFJ, g.FJQJ,
       g.FShangXian, g.FXiaXian,
       cast(0 as numeric(18,4)) as FSL,
       cast(0 as numeric(18,6)) as FDJ,
       cast(0 as numeric(18,4)) as FJE,
       cast(0 as numeric) as FCBJE
from Goods g
left join ClsMsg c on c.FNo = g.FLeiBie
where coalesce(substr(g.FLeiBie, 1, 2), '') <> '01';

-- Journal rows with the goods' current cost and names (movement summary values at FJQJ).
create view jxcmx_v as
select j.id, j.Fincode, j.FSL, j.FLB, j.FDate, j.FDepotNo, j.FJE, j.UserName,
       g.FJQJ, g.FjName, g.FName, g.FGuGe, g.FUnit, g.FChanDi
from JXCMX j
left join Goods g on g.FIncode = j.Fincode;

create view Group_V as
select m.id, m.FGroupCode, m.Fincode as FIncode, g.FName, g.FGuGe, g.FUnit, m.FSL, g.FChanDi, g.FCangWei
from GroupMsg m
left join Goods g on g.FIncode = m.Fincode;

-- Document lines with the goods' names.
create view CG_GoDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from CG_GoDepot_D d
left join Goods g on g.FIncode = d.Fincode;

-- Sales and till lines. Also the goods' category (audit, shift summary), the line memo as
-- DPMemo, and the bill's date, card and settled flag (promotion limits).
create view XS_OutDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit, g.FLeiBie, c.ClsName, d.FMemo as DPMemo,
       m.FDate, m.FCardNo, m.isFlag
from XS_OutDepot_D d
left join Goods g on g.FIncode = d.Fincode
left join ClsMsg c on c.FNo = g.FLeiBie
left join XS_OutDepot_M m on m.DH = d.DH;

create view TiaoDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from TiaoDepot_D d
left join Goods g on g.FIncode = d.Fincode;

create view PanDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from PanDepot_D d
left join Goods g on g.FIncode = d.Fincode;

create view TiaoJia_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from TiaoJia_D d
left join Goods g on g.FIncode = d.Fincode;

create view TiaoXiao_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from TiaoXiao_D d
left join Goods g on g.FIncode = d.Fincode;

create view QT_GoDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from QT_GoDepot_D d
left join Goods g on g.FIncode = d.Fincode;

create view QT_OutDepot_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from QT_OutDepot_D d
left join Goods g on g.FIncode = d.Fincode;

-- Audited purchase receipts (returns excluded) with their payment status.
create view V_CGGoDepot_M as
select m.DH as 单号,
       m.FOld_DH as 原始单号,
       m.FDate as 日期,
       p.FName as 供应商,
       m.FJE as 金额,
       m.FKFangShi as 付款方式,
       m.FKDate as 付款日期,
       m.FMemo as 备注
from CG_GoDepot_M m
left join ClientMsg p on p.FNo = m.FProvider
where m.FType = '采购入库' and m.isFlag = 1;

-- Lines of audited purchase documents, receipts and returns (returns carry negative
-- quantities). Serves both the purchase detail list and payment against documents.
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
       d.FMemo as 备注
from CG_GoDepot_D d
join CG_GoDepot_M m on m.DH = d.DH
left join Goods g on g.FIncode = d.Fincode
left join ClientMsg p on p.FNo = m.FProvider
where m.isFlag = 1;

-- Lines of audited sales documents and settled till bills. The warranty date is the document
-- date plus the goods' warranty months, NULL when the goods have none; month-end dates clamp
-- to the last day of the target month on both engines.
-- @sqlite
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
       case when g.FZBQ is null or g.FZBQ = '' or g.FZBQ glob '*[^0-9]*' or m.FDate is null then null
            else min(date(m.FDate, '+' || g.FZBQ || ' months'),
                     date(m.FDate, 'start of month', '+' || (cast(g.FZBQ as integer) + 1) || ' months', '-1 day'))
       end as 质保日期,
       d.FMemo as 备注
from XS_OutDepot_D d
join XS_OutDepot_M m on m.DH = d.DH
left join Goods g on g.FIncode = d.Fincode
left join ClientMsg k on k.FNo = m.FClientNO
where m.isFlag = 1;
-- @postgres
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
       case when g.FZBQ ~ '^[0-9]+$'
            then cast(m.FDate + cast(g.FZBQ as integer) * interval '1 month' as date)
            else cast(null as date)
       end as 质保日期,
       d.FMemo as 备注
from XS_OutDepot_D d
join XS_OutDepot_M m on m.DH = d.DH
left join Goods g on g.FIncode = d.Fincode
left join ClientMsg k on k.FNo = m.FClientNO
where m.isFlag = 1;
-- @all

create view CuXiao_DV as
select d.*, g.FName, g.FGuGe, g.FUnit, g.FLSJ, g.FPFJ, g.FHYJ
from CuXiao_D d
left join Goods g on g.FIncode = d.Fincode;

create view ICCardMsg_V as
select c.*, t.FTypeName, t.FZK
from ICCardMsg c
left join ICCardType t on t.FTypeNo = c.CardTypeNo;

-- Movements carry the number as it was entered, the card number or the inner code. A match on
-- the card number wins, so a row never appears twice.
create view ICChuZhi_V as
select z.*,
       case when a.id is not null then a.HY_Name else b.HY_Name end as HY_Name,
       case when a.id is not null then a.CZ_JinE else b.CZ_JinE end as CZ_JinE,
       case when a.id is not null then a.CardNNo else b.CardNNo end as CardNNo
from ICChuZhi z
left join ICCardMsg a on a.CardNo = z.FCardNo
left join ICCardMsg b on a.id is null and b.CardNNo = z.FCardNo;

create view ICJiFen_V as
select z.*,
       case when a.id is not null then a.HY_Name else b.HY_Name end as HY_Name,
       case when a.id is not null then a.JF_FenShu else b.JF_FenShu end as JF_FenShu,
       case when a.id is not null then a.CardNNo else b.CardNNo end as CardNNo
from ICJiFen z
left join ICCardMsg a on a.CardNo = z.FCardNo
left join ICCardMsg b on a.id is null and b.CardNNo = z.FCardNo;

create view ICJiCi_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from ICJiCi_D d
left join Goods g on g.FIncode = d.Fincode;

-- The balance grids show a memo column that the balances do not have.
create view ICJiCi_NV as
select n.*, g.FName, g.FGuGe, g.FUnit, g.FJQJ, cast(null as text) as FMemo
from ICJiCi_N n
left join Goods g on g.FIncode = n.Fincode;

create view ICXiaoFei_DV as
select d.*, g.FName, g.FGuGe, g.FUnit
from ICXiaoFei_D d
left join Goods g on g.FIncode = d.Fincode;

create view V_OutTable as
select f.id, t.TName, t.TValue, f.FName, f.XType
from OutField f
join OutTable t on t.TName = f.TName;

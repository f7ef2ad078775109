-- The goods catalogue filters by code, mnemonic, name and bar code over the whole table; an index
-- holding just those columns is far smaller to read than the table itself.
create index Goods_Browse on Goods(FIncode, FjName, FName, FTM, isTY, FLeiBie);

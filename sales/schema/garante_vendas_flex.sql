-- The flex ledger reads a company's period, a seller's period and a seller's balance among a
-- million rows.
CREATE INDEX IVENDASFLEX_EMP_DATA ON IVENDASFLEX (EMPRESA, IDATACAD);
CREATE INDEX IVENDASFLEX_VENDEDOR_DATA ON IVENDASFLEX (IDVENDEDOR, EMPRESA, IDATACAD);

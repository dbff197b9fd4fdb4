-- Start-up upkeep of store credit: a contract's instalments are read by the contract's id, and
-- the list reads a company's contracts by status.
CREATE INDEX CONTASREC_IDX_IDCREDIARIO ON CONTASREC (IDCREDIARIO);
CREATE INDEX CREDIARIO_IDX_EMP_SIT ON CREDIARIO (EMPRESA, SITUACAO);
CREATE INDEX CREDIARIO_IDX_IDVENDA ON CREDIARIO (IDVENDA);

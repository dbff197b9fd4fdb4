-- Start-up upkeep of the boleto numbering, for databases of any version that lack it.
-- IDCONTA is the issuing account, kept on the boleto so that its number still counts after a
-- reversal deleted the receivable.
ALTER TABLE CONTASREC_BOLETOS ADD IDCONTA INTEGER;
CREATE INDEX CONTASREC_BLT_IDX_IDCONTA ON CONTASREC_BOLETOS (IDCONTA);
-- the account's highest number in one index step
CREATE DESCENDING INDEX CONTASREC_BLT_IDX_NOSSONUM ON CONTASREC_BOLETOS (IDCONTA, NOSSONUMERO);
-- the return finds each title by the number the bank writes back
CREATE INDEX CONTASREC_BLT_IDX_NNCOMPLETO ON CONTASREC_BOLETOS (NOSSONUMCOMPLETO);

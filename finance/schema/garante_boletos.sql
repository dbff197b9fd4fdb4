-- Start-up upkeep of the boleto numbering, for databases of any version that lack it.
-- IDCONTA is the issuing account, kept on the boleto so that its number still counts after a
-- reversal deleted the receivable.
ALTER TABLE CONTASREC_BOLETOS ADD IDCONTA INTEGER;
CREATE INDEX CONTASREC_BLT_IDX_IDCONTA ON CONTASREC_BOLETOS (IDCONTA);
-- the account's highest number in one index step
CREATE DESCENDING INDEX CONTASREC_BLT_IDX_NOSSONUM ON CONTASREC_BOLETOS (IDCONTA, NOSSONUMERO);
-- the return finds each title by the number the bank writes back
CREATE INDEX CONTASREC_BLT_IDX_NNCOMPLETO ON CONTASREC_BOLETOS (NOSSONUMCOMPLETO);
-- boletos written before they carried their account take their receivable's
UPDATE CONTASREC_BOLETOS B SET B.IDCONTA = (SELECT CR.BLT_CONTA FROM CONTASREC CR WHERE CR.IDCONTAREC = B.IDCONTAREC)
WHERE B.IDCONTA IS NULL AND EXISTS (SELECT 1 FROM CONTASREC CR WHERE CR.IDCONTAREC = B.IDCONTAREC AND CR.BLT_CONTA IS NOT NULL);

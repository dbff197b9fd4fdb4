-- Start-up upkeep of the settlements' balances, for databases of any version that lack it.
-- A settled row names the balance instalment its settlement posted (several rows settled together
-- name the same one), so undoing the settlement takes the balance back with it.
ALTER TABLE CONTASREC ADD IDCONTAREC_SALDO INTEGER;
CREATE INDEX CONTASREC_IDX_SALDO ON CONTASREC (IDCONTAREC_SALDO);
ALTER TABLE CONTASPAG ADD IDCONTAPAG_SALDO INTEGER;
CREATE INDEX CONTASPAG_IDX_SALDO ON CONTASPAG (IDCONTAPAG_SALDO);

-- Start-up upkeep of the settlement, for databases of any version that lack it.
-- The cheque history records what happened to the cheque ("Baixado").
ALTER TABLE HISTORICOCHEQUES ADD STATUS VARCHAR(20);
ALTER TABLE CONTASREC ADD IDCONTAREC_REPARC INTEGER;
-- settling a receivable also settles the rows a renegotiation replaced by it
CREATE INDEX CONTASREC_IDX_REPARC ON CONTASREC (IDCONTAREC_REPARC);

-- Start-up upkeep: which chart accounts have payables or receivables, read by the reports per account.
CREATE INDEX CONTASPAG_IDX_IDPLANOCONTA ON CONTASPAG (IDPLANOCONTA);
CREATE INDEX CONTASREC_IDX_IDPLANOCONTA ON CONTASREC (IDPLANOCONTA);

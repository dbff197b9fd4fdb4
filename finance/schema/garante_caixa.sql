-- Start-up upkeep of the cash book's indexes: an account's lines by date (the month's search and
-- the balance) and by document number (the statement import's duplicate check).
CREATE INDEX ICONTAS_IDX_CONTA_DATA ON ICONTAS (IDCONTA, DATA);
CREATE INDEX ICONTAS_IDX_CONTA_NDOC ON ICONTAS (IDCONTA, NDOC);

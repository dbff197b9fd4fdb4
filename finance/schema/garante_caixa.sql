-- Start-up upkeep of the cash book's indexes: an account's lines by date (the month's search and
-- the balance) and by document number (the statement import's duplicate check).
CREATE INDEX ICONTAS_IDX_CONTA_DATA ON ICONTAS (IDCONTA, DATA);
CREATE INDEX ICONTAS_IDX_CONTA_NDOC ON ICONTAS (IDCONTA, NDOC);

-- Each account's movements summed per month (MES: the month's first day; null for movements
-- without a date), with their count, added by the trigger below in the same transaction as the
-- movement's own write: an account's opening, closing and current balances are then a few rows
-- plus the movements of the period's first and last months, not its whole history. Rows are only
-- ever added (the change of each write), never updated: two terminals moving one account at once
-- never wait on one another. The statements fold an account's rows of a month into one when they
-- find several. A database that lacked them gets one row per account and month from the movements.
CREATE TABLE SALDOSCONTAS (
    IDCONTA INTEGER NOT NULL,
    MES DATE,
    VALOR DOUBLE PRECISION,
    QTDE INTEGER NOT NULL
);
INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE)
SELECT IDCONTA, DATA - EXTRACT(DAY FROM DATA) + 1, SUM(VALOR), COUNT(*)
FROM ICONTAS
WHERE IDCONTA IS NOT NULL
GROUP BY IDCONTA, DATA - EXTRACT(DAY FROM DATA) + 1;
CREATE INDEX SALDOSCONTAS_IDX_CONTA_MES ON SALDOSCONTAS (IDCONTA, MES);
-- The old movement out, the new one in; a change of neither account, date nor value adds nothing.
SET TERM ^ ;
CREATE OR ALTER TRIGGER ICONTAS_SALDOSCONTAS FOR ICONTAS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
    IF (UPDATING AND OLD.IDCONTA IS NOT DISTINCT FROM NEW.IDCONTA AND OLD.DATA IS NOT DISTINCT FROM NEW.DATA
        AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR) THEN
        EXIT;
    IF (NOT INSERTING AND OLD.IDCONTA IS NOT NULL) THEN
        INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE)
        VALUES (OLD.IDCONTA, OLD.DATA - EXTRACT(DAY FROM OLD.DATA) + 1, -OLD.VALOR, -1);
    IF (NOT DELETING AND NEW.IDCONTA IS NOT NULL) THEN
        INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE)
        VALUES (NEW.IDCONTA, NEW.DATA - EXTRACT(DAY FROM NEW.DATA) + 1, NEW.VALOR, 1);
END^
SET TERM ; ^

-- Start-up upkeep of the orders summed per company, order date and status, for the sales chart:
-- a year is then a few rows per day instead of a visit to every order of the year. Written by
-- the trigger below in the same transaction as the order's own write; rows are only ever added
-- (the change of each write), so two terminals never wait on one another, and the chart's read
-- folds a day's rows into one when it finds many. PEDIDOS counts the orders, TOTAIS those with a
-- total (a day of orders without one has no total, as SQL's sum has none); exact decimals, so a
-- total added and taken back comes back to nothing. A database that lacked them gets one row per
-- key from the orders themselves.
CREATE TABLE VENDASDIA (
    EMPRESA INTEGER NOT NULL,
    DATAVENDA DATE NOT NULL,
    STATUS VARCHAR(20) NOT NULL,
    PEDIDOS INTEGER NOT NULL,
    TOTAIS INTEGER NOT NULL,
    TOTAL NUMERIC(18, 6) NOT NULL
);
-- A day's total is summed as whole reais and what is left of each order, as the chart reads it:
-- one row holds an order, but a day's orders may pass what a row holds. Such a sum is split into
-- rows of 9.000.000.000.000 (no orders, no totals counted) and the rest, which takes the counts.
INSERT INTO VENDASDIA (EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, TOTAL)
WITH RECURSIVE DIAS AS (
    SELECT EMPRESA, DATAVENDA, STATUS, COUNT(*) AS PEDIDOS, COUNT(TOTALVENDA) AS TOTAIS,
           COALESCE(SUM(CAST(TRUNC(CAST(TOTALVENDA AS NUMERIC(18, 6))) AS BIGINT)), 0) AS REAIS,
           COALESCE(SUM(CAST(TOTALVENDA AS NUMERIC(18, 6)) - TRUNC(CAST(TOTALVENDA AS NUMERIC(18, 6)))), 0) AS RESTO
    FROM VENDAS
    WHERE EMPRESA IS NOT NULL AND DATAVENDA IS NOT NULL AND STATUS IS NOT NULL
    GROUP BY EMPRESA, DATAVENDA, STATUS
), PARTES AS (
    SELECT EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, REAIS, RESTO FROM DIAS
    UNION ALL
    SELECT EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, REAIS - SIGN(REAIS) * 9000000000000, RESTO FROM PARTES
    WHERE ABS(REAIS) > 9000000000000
)
SELECT EMPRESA, DATAVENDA, STATUS, IIF(ABS(REAIS) > 9000000000000, 0, PEDIDOS), IIF(ABS(REAIS) > 9000000000000, 0, TOTAIS),
       IIF(ABS(REAIS) > 9000000000000, SIGN(REAIS) * 9000000000000, REAIS + RESTO)
FROM PARTES;
CREATE INDEX VENDASDIA_IDX_DATA ON VENDASDIA (EMPRESA, DATAVENDA);

-- The old order out, the new one in; a change of none of what the sums read adds nothing.
SET TERM ^ ;
CREATE OR ALTER TRIGGER VENDAS_VENDASDIA FOR VENDAS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
    IF (UPDATING AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA AND OLD.DATAVENDA IS NOT DISTINCT FROM NEW.DATAVENDA
        AND OLD.STATUS IS NOT DISTINCT FROM NEW.STATUS AND OLD.TOTALVENDA IS NOT DISTINCT FROM NEW.TOTALVENDA) THEN
        EXIT;
    IF (NOT INSERTING AND OLD.EMPRESA IS NOT NULL AND OLD.DATAVENDA IS NOT NULL AND OLD.STATUS IS NOT NULL) THEN
        INSERT INTO VENDASDIA (EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, TOTAL)
        VALUES (OLD.EMPRESA, OLD.DATAVENDA, OLD.STATUS, -1, IIF(OLD.TOTALVENDA IS NULL, 0, -1),
                -COALESCE(CAST(OLD.TOTALVENDA AS NUMERIC(18, 6)), 0));
    IF (NOT DELETING AND NEW.EMPRESA IS NOT NULL AND NEW.DATAVENDA IS NOT NULL AND NEW.STATUS IS NOT NULL) THEN
        INSERT INTO VENDASDIA (EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, TOTAL)
        VALUES (NEW.EMPRESA, NEW.DATAVENDA, NEW.STATUS, 1, IIF(NEW.TOTALVENDA IS NULL, 0, 1),
                COALESCE(CAST(NEW.TOTALVENDA AS NUMERIC(18, 6)), 0));
END^
SET TERM ; ^

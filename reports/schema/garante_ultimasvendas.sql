-- Each client's latest sale, kept as it is written, so "who has not bought for x days" reads a
-- few narrow rows per client instead of looking every client up among all the orders.
-- A row says a sale of that client was on DATAVENDA; INVALIDA = 1 says one of that date (or
-- older) may have gone since, deleted or moved to another client or date. A client's latest
-- sale is the greatest date of its rows when that is a valid row's date alone; when an
-- invalidated date ties or passes it, the orders themselves are read. Rows are only added by the
-- orders' writes (or raised within the writer's own transaction: the row's record version tells
-- whose it is, where a number kept in a column would match a new transaction's after a restore),
-- never changed for another transaction, so two terminals selling to one client never wait on one
-- another. A client's committed rows are folded into one by the trigger, apart, once they pile up.
-- A database that lacked them gets one row per client from the orders.
CREATE TABLE ULTIMASVENDAS (
    EMPRESA INTEGER NOT NULL,
    IDCLIENTE VARCHAR(20) NOT NULL,
    DATAVENDA DATE NOT NULL,
    INVALIDA SMALLINT DEFAULT 0 NOT NULL
);
INSERT INTO ULTIMASVENDAS (EMPRESA, IDCLIENTE, DATAVENDA, INVALIDA)
SELECT EMPRESA, IDCLIENTE, MAX(DATAVENDA), 0
FROM VENDAS
WHERE EMPRESA IS NOT NULL AND IDCLIENTE IS NOT NULL AND DATAVENDA IS NOT NULL
GROUP BY EMPRESA, IDCLIENTE;
CREATE INDEX ULTIMASVENDAS_IDX_CLIENTE ON ULTIMASVENDAS (EMPRESA, IDCLIENTE);

-- The old order's client and date invalidated, the new one's noted; a change of none of them
-- adds nothing.
-- The fold runs in transactions of its own, so the order's writer keeps nothing locked, and
-- reads only committed rows: those it locks (the lock gives them its record version) and no
-- others, so that a row committed meanwhile stays. A second fold of the same client, or any
-- conflict, makes it give way: it is only housekeeping. Any of its steps, seen half done by a report's read, still
-- gives the right date or sends the report to the orders: the row kept holds the greatest date
-- throughout, and an invalidated client keeps its invalidation until the orders were read.
SET TERM ^ ;
CREATE OR ALTER TRIGGER VENDAS_ULTIMASVENDAS FOR VENDAS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 21
AS
    DECLARE PROCEDURE ANOTA (E INTEGER, C VARCHAR(20), D DATE, K SMALLINT)
    AS
        DECLARE VALIDA DATE;
        DECLARE INVALIDADA DATE;
        DECLARE FICA CHAR(8) CHARACTER SET OCTETS;
    BEGIN
        UPDATE ULTIMASVENDAS SET DATAVENDA = MAXVALUE(DATAVENDA, :D)
        WHERE EMPRESA = :E AND IDCLIENTE = :C AND INVALIDA = :K AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO ULTIMASVENDAS (EMPRESA, IDCLIENTE, DATAVENDA, INVALIDA) VALUES (:E, :C, :D, :K);
        IF ((SELECT COUNT(*) FROM ULTIMASVENDAS WHERE EMPRESA = :E AND IDCLIENTE = :C) <= 3) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- each row locked as it is read (the lock gives it this transaction's record version): one
                -- another fold took away meanwhile is passed over, one it holds makes this one give way
                FOR SELECT INVALIDA FROM ULTIMASVENDAS WHERE EMPRESA = :E AND IDCLIENTE = :C WITH LOCK INTO :K DO
                BEGIN
                END
                SELECT MAX(IIF(INVALIDA = 0, DATAVENDA, NULL)), MAX(IIF(INVALIDA = 1, DATAVENDA, NULL)) FROM ULTIMASVENDAS
                WHERE EMPRESA = :E AND IDCLIENTE = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION
                INTO :VALIDA, :INVALIDADA;
                K = IIF(VALIDA IS NOT NULL AND (INVALIDADA IS NULL OR INVALIDADA < VALIDA), 0, 1);
                SELECT FIRST 1 RDB$DB_KEY FROM ULTIMASVENDAS
                WHERE EMPRESA = :E AND IDCLIENTE = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION AND INVALIDA = :K
                  AND DATAVENDA = IIF(:K = 0, :VALIDA, :INVALIDADA)
                INTO :FICA;
                DELETE FROM ULTIMASVENDAS
                WHERE EMPRESA = :E AND IDCLIENTE = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION AND RDB$DB_KEY <> :FICA;
            END
            IF (K = 1 AND FICA IS NOT NULL) THEN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- the invalidated row stands until the orders' latest sale replaces it
                -- locked first, as above: another fold may have taken it away since
                D = (SELECT MAX(DATAVENDA) FROM VENDAS WHERE EMPRESA = :E AND IDCLIENTE = :C);
                FOR SELECT INVALIDA FROM ULTIMASVENDAS
                    WHERE RDB$DB_KEY = :FICA AND EMPRESA = :E AND IDCLIENTE = :C AND INVALIDA = 1
                    WITH LOCK INTO :K AS CURSOR R DO
                BEGIN
                    IF (D IS NULL) THEN
                        DELETE FROM ULTIMASVENDAS WHERE CURRENT OF R;
                    ELSE
                        UPDATE ULTIMASVENDAS SET DATAVENDA = :D, INVALIDA = 0 WHERE CURRENT OF R;
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
                EXIT;
        END
    END
BEGIN
    IF (UPDATING AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA AND OLD.IDCLIENTE IS NOT DISTINCT FROM NEW.IDCLIENTE
        AND OLD.DATAVENDA IS NOT DISTINCT FROM NEW.DATAVENDA) THEN
        EXIT;
    -- the report reads the committed rows elsewhere, and this transaction's own rows only when it
    -- finds its number here (a commit gives the transaction a new one)
    RDB$SET_CONTEXT('USER_TRANSACTION', 'ULTIMASVENDAS', CURRENT_TRANSACTION);
    IF (NOT INSERTING AND OLD.EMPRESA IS NOT NULL AND OLD.IDCLIENTE IS NOT NULL AND OLD.DATAVENDA IS NOT NULL) THEN
        EXECUTE PROCEDURE ANOTA(OLD.EMPRESA, OLD.IDCLIENTE, OLD.DATAVENDA, 1);
    IF (NOT DELETING AND NEW.EMPRESA IS NOT NULL AND NEW.IDCLIENTE IS NOT NULL AND NEW.DATAVENDA IS NOT NULL) THEN
        EXECUTE PROCEDURE ANOTA(NEW.EMPRESA, NEW.IDCLIENTE, NEW.DATAVENDA, 0);
END^
SET TERM ; ^

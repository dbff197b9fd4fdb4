-- Start-up upkeep of the stock ledger: objects a database gets at its next start when it lacks
-- them, whatever version it is at. A database that already holds its own stock triggers or
-- movement view keeps them.

-- What the serial pickers and the removal of a movement write on each unit.
ALTER TABLE PRODUTOSSERIAL ADD CODIGOMOVIMENTO VARCHAR(50);
ALTER TABLE PRODUTOSSERIAL ADD CODIGOMOVIMENTOSAIDA VARCHAR(50);
ALTER TABLE PRODUTOSSERIAL ADD NUMEROPEDIDOV VARCHAR(20);
-- the exit picker looks units up by product, company and state
CREATE INDEX PRODUTOSSERIAL_IDX_CODIGO ON PRODUTOSSERIAL (CODIGO, EMPRESA);
CREATE INDEX PRODUTOSSERIAL_IDX_IDPRODMOV ON PRODUTOSSERIAL (IDPRODMOV);

-- The stock rule: a line with STATUS 2 moves its product's QTDEDISP, up for an 'Entrada' line and
-- down for any other type; STATUS 1 lines never touch it. An empty stock or quantity counts as 0.
-- Each sum is rounded to the finest quantity any screen takes (10 decimals), so the stock is the
-- exact sum of its lines and never a binary neighbour of it (0.1 + 0.2 is 0.3, not
-- 0.30000000000000004). From 100,000,000 up a double holds no such decimals and the engine's
-- ROUND to 10 places overflows, so a stock that large is kept as summed. Made with CREATE OR
-- ALTER: an older database's triggers are replaced. The product is found by its code's index
-- alone (the company as an expression): the engine would otherwise also read the company's index,
-- every product of the company, at each line.
SET TERM ^ ;
CREATE OR ALTER TRIGGER IPRODMOV_AI0 FOR IPRODMOV ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
    IF (NEW.STATUS = 2) THEN
        UPDATE PRODUTOS
        SET QTDEDISP = IIF(ABS(COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0)) < 100000000, ROUND(COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0), 10), COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0))
        WHERE NPROD = NEW.NPROD AND EMPRESA + 0 = NEW.EMPRESA;
END^

CREATE OR ALTER TRIGGER IPRODMOV_BD0 FOR IPRODMOV ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (OLD.STATUS = 2) THEN
        UPDATE PRODUTOS
        SET QTDEDISP = IIF(ABS(COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0)) < 100000000, ROUND(COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0), 10), COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0))
        WHERE NPROD = OLD.NPROD AND EMPRESA + 0 = OLD.EMPRESA;
END^

-- The old line's effect out, the new line's in. A change that moves nothing (the renumbering of a
-- manual movement's lines) leaves the product rows alone, so it never waits on another terminal.
CREATE OR ALTER TRIGGER IPRODMOV_BU0 FOR IPRODMOV ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
    IF (OLD.STATUS IS NOT DISTINCT FROM NEW.STATUS AND OLD.TIPO IS NOT DISTINCT FROM NEW.TIPO
        AND OLD.QTDEENT IS NOT DISTINCT FROM NEW.QTDEENT AND OLD.NPROD IS NOT DISTINCT FROM NEW.NPROD
        AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA) THEN
        EXIT;
    IF (OLD.STATUS = 2) THEN
        UPDATE PRODUTOS
        SET QTDEDISP = IIF(ABS(COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0)) < 100000000, ROUND(COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0), 10), COALESCE(QTDEDISP, 0) - IIF(OLD.TIPO = 'Entrada', 1, -1) * COALESCE(OLD.QTDEENT, 0))
        WHERE NPROD = OLD.NPROD AND EMPRESA + 0 = OLD.EMPRESA;
    IF (NEW.STATUS = 2) THEN
        UPDATE PRODUTOS
        SET QTDEDISP = IIF(ABS(COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0)) < 100000000, ROUND(COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0), 10), COALESCE(QTDEDISP, 0) + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0))
        WHERE NPROD = NEW.NPROD AND EMPRESA + 0 = NEW.EMPRESA;
END^
SET TERM ; ^

-- The movement report's rows: every line that belongs to a movement, with the movement's type,
-- history, date and number and the product's registry columns.
CREATE VIEW VIPRODMOV (IDIPRODMOV, NPROD, DESCRICAO, REFORIGI, GRUPO, LOCALIZA, CLASSE, QTDEENT, VALOR,
                       VALORTOTAL, EMPRESA, TIPO, HISTORICO, DATA, NUMEROPEDIDO, PRECOCOMPRA) AS
SELECT I.IDIPRODMOV, I.NPROD, I.DESCRICAO, P.REFORIGI, P.GRUPO, P.LOCALIZA, P.CLASSE, I.QTDEENT, I.VALOR,
       I.VALORTOTAL, I.EMPRESA, M.TIPO, M.HISTORICO, M.DATA, M.NUMEROPEDIDO, P.PRECOCOMPRA
FROM IPRODMOV I
JOIN PRODMOV M ON M.CODIGO = I.CODIGOMOVIMENTO AND M.EMPRESA = I.EMPRESA
LEFT JOIN PRODUTOS P ON P.NPROD = I.NPROD AND P.EMPRESA = I.EMPRESA;

-- One number per movement of a company, so two terminals never share one; the company's highest
-- number is one step down this index. Older databases may hold movements that already share a
-- number, and their lines cannot tell which one they belong to: those keep their number and are
-- told apart by REPETICAO (1, 2, ... after the first), which new movements leave at 0, so a new
-- one still never takes a number in use. The count runs only while the index is missing.
ALTER TABLE PRODMOV ADD REPETICAO SMALLINT DEFAULT 0 NOT NULL;
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE E INTEGER;
DECLARE VARIABLE C VARCHAR(50);
DECLARE VARIABLE UE INTEGER;
DECLARE VARIABLE UC VARCHAR(50);
DECLARE VARIABLE N INTEGER = 0;
BEGIN
  FOR SELECT IDPRODMOV, EMPRESA, CODIGO FROM PRODMOV WHERE CODIGO IS NOT NULL
      ORDER BY EMPRESA, CODIGO, IDPRODMOV INTO :ID, :E, :C DO
  BEGIN
    IF (E IS NOT DISTINCT FROM UE AND C = UC) THEN
    BEGIN
      N = N + 1;
      UPDATE PRODMOV SET REPETICAO = :N WHERE IDPRODMOV = :ID;
    END
    ELSE
      N = 0;
    UE = E;
    UC = C;
  END
END^
SET TERM ; ^
CREATE UNIQUE DESCENDING INDEX PRODMOV_IDX_EMPRESA_CODIGO ON PRODMOV (EMPRESA, CODIGO, REPETICAO);
-- The company's highest movement number is its first entry (numbers padded as the numbering does).
CREATE DESCENDING INDEX PRODMOV_IDX_NUMERO ON PRODMOV COMPUTED BY (LPAD(EMPRESA, 11, '0') || LPAD(CODIGO, 20, '0'));

-- The movements list searches a company's movements by date.
CREATE INDEX PRODMOV_IDX_EMPRESA_DATA ON PRODMOV (EMPRESA, DATA);

-- A service order's reversal and deletion take back its movements by IDOS.
CREATE INDEX PRODMOV_IDX_IDOS ON PRODMOV (IDOS);
CREATE INDEX IPRODMOV_IDX_IDOS ON IPRODMOV (IDOS);

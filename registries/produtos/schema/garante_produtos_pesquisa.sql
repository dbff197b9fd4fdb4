-- Start-up upkeep of the product searches: objects a database gets at its next start when it
-- lacks them, whatever version it is at.
-- the bar-code search of the list and the price check
CREATE INDEX PRODUTOS_IDX_CODBARRAS ON PRODUTOS (CODBARRAS);
-- codes that end with a text: the reversed code starts with the reversed text
CREATE INDEX PRODUTOS_IDX_NPROD_INVERSO ON PRODUTOS COMPUTED BY (REVERSE(NPROD));
-- The upper-cased description of each product, kept by the trigger below in the same transaction
-- as the product row: a description search compares these narrow rows byte by byte instead of
-- upper-casing and collating every wide product row at every search.
CREATE TABLE PRODUTOS_PESQUISA (
    IDPRODUTO INTEGER NOT NULL,
    EMPRESA INTEGER,
    DESCRICAO VARCHAR(300) COLLATE UCS_BASIC,
    CONSTRAINT PK_PRODUTOS_PESQUISA PRIMARY KEY (IDPRODUTO)
);
-- a database that had products before these rows existed starts with all of them
INSERT INTO PRODUTOS_PESQUISA (IDPRODUTO, EMPRESA, DESCRICAO) SELECT IDPRODUTO, EMPRESA, UPPER(DESCRICAO) FROM PRODUTOS;

SET TERM ^ ;
CREATE TRIGGER PRODUTOS_PESQUISA_AIUD FOR PRODUTOS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (DELETING OR (UPDATING AND OLD.IDPRODUTO IS DISTINCT FROM NEW.IDPRODUTO)) THEN
        DELETE FROM PRODUTOS_PESQUISA WHERE IDPRODUTO = OLD.IDPRODUTO;
    -- stock changes leave the search row alone
    IF (INSERTING OR (UPDATING AND (OLD.IDPRODUTO IS DISTINCT FROM NEW.IDPRODUTO OR OLD.EMPRESA IS DISTINCT FROM NEW.EMPRESA
                                    OR OLD.DESCRICAO IS DISTINCT FROM NEW.DESCRICAO))) THEN
        UPDATE OR INSERT INTO PRODUTOS_PESQUISA (IDPRODUTO, EMPRESA, DESCRICAO)
        VALUES (NEW.IDPRODUTO, NEW.EMPRESA, UPPER(NEW.DESCRICAO))
        MATCHING (IDPRODUTO);
END^
SET TERM ; ^

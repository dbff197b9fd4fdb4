-- The highest code the deletes of a company's registry (clients, suppliers, products, services)
-- removed, one row per company and registry's table: the next automatic code counts from above it,
-- so that a new record never takes a deleted one's code and with it the documents that name it.
-- Only deletes write here; a registration reads it.
CREATE TABLE CODIGOS_EXCLUIDOS (
    EMPRESA INTEGER NOT NULL,
    CADASTRO VARCHAR(31) NOT NULL,
    CODIGO BIGINT NOT NULL,
    CONSTRAINT PK_CODIGOS_EXCLUIDOS PRIMARY KEY (EMPRESA, CADASTRO)
);

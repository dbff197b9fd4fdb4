-- Service orders: so far only what other subsystems read (a client's orders, by its text code
-- COD kept in IDCLIENTE). The order record adds its other columns here.
CREATE TABLE ORDEMSERVICO (
    IDORDEM INTEGER NOT NULL,
    EMPRESA INTEGER,
    NORDEM VARCHAR(20),
    IDCLIENTE VARCHAR(20),
    NOMECLIENTE VARCHAR(300),
    CONSTRAINT PK_ORDEMSERVICO PRIMARY KEY (IDORDEM)
);
CREATE SEQUENCE GEN_ORDEMSERVICO_ID;

-- Product groups and their subgroups, per company. A subgroup carries its parent's code and
-- name; products copy the codes and names they were given.
CREATE TABLE GRUPOS (
    IDGRUPO INTEGER NOT NULL,
    COD VARCHAR(20),
    GRUPO VARCHAR(50),
    LUCRO DOUBLE PRECISION,
    LUCRO2 DOUBLE PRECISION,
    LUCRO3 DOUBLE PRECISION,
    SUBGRUPO VARCHAR(5),
    PRINCIPALCOD VARCHAR(20),
    PRINCIPAL VARCHAR(50),
    EMPRESA INTEGER,
    CONSTRAINT PK_GRUPOS PRIMARY KEY (IDGRUPO)
);
CREATE SEQUENCE GEN_GRUPOS_ID;

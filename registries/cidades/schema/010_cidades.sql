-- Brazilian municipalities, reference data loaded once into a new database and never edited.
-- ID is the 7-digit IBGE municipality code (what NF-e and the registries store as the city code);
-- IDUF is the 2-digit IBGE state code.
CREATE TABLE CIDADES (
    ID INTEGER NOT NULL,
    IDUF SMALLINT,
    NOME VARCHAR(50),
    UF VARCHAR(2),
    CONSTRAINT PK_CIDADES PRIMARY KEY (ID)
);
-- the city boxes and the city lookup list one state at a time
CREATE INDEX CIDADES_IDX_UF ON CIDADES (UF);

-- Schema version of the database: one row, ID 1, VERSAO a decimal number as text. No generator.
CREATE TABLE VERSAOBD (
    ID INTEGER NOT NULL,
    VERSAO VARCHAR(10),
    CONSTRAINT PK_VERSAOBD PRIMARY KEY (ID)
);

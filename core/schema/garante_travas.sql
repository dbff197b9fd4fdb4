-- Locks of a company that are not its own row (every numbered save takes that one): one row per
-- company and subject, held with a lock until the run that took it ends. A row is made by the
-- first run that needs it.
CREATE TABLE TRAVAS_EMPRESA (
    EMPRESA INTEGER NOT NULL,
    ASSUNTO VARCHAR(40) NOT NULL,
    CONSTRAINT PK_TRAVAS_EMPRESA PRIMARY KEY (EMPRESA, ASSUNTO)
);

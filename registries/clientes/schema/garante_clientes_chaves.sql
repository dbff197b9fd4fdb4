-- Equipment codes are numbered under a lock; the key also stops a second row of a code that a
-- lock alone would let through. A database whose rows already repeat a code goes without it
-- until they are mended. (Client codes may repeat when typed by hand, so they get no such key.)
CREATE UNIQUE INDEX EQUIPCLI_UNQ_EMPRESA_CODIGO ON EQUIPCLI (EMPRESA, CODIGO);

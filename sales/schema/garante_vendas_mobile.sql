-- Mobile orders brought in here, by their remote id. The import keeps a group of orders and their
-- rows here in one local commit, then marks them on the service; a remote order whose id is
-- already here (a stop between the two, or the service sending it again) is only marked, never
-- brought in a second time. Rows stay: the service may send an order again at any time.
CREATE TABLE VENDAS_MOBILE_PENDENTES (
    COD_CONTROLE INTEGER NOT NULL,
    EMPRESA INTEGER NOT NULL,
    ID_VENDAS BIGINT NOT NULL,
    NVENDA VARCHAR(20) NOT NULL,
    CONSTRAINT PK_VENDAS_MOBILE_PENDENTES PRIMARY KEY (COD_CONTROLE, EMPRESA, ID_VENDAS)
);
-- One exchange with the service at a time on this database, whatever the company: the running
-- one inserts this table's only key in a transaction of its own and never commits it, so a second
-- one meets it at once; a terminal that dies lets it go with its connection.
CREATE TABLE VENDAS_MOBILE_TRAVA (
    ID INTEGER NOT NULL,
    CONSTRAINT PK_VENDAS_MOBILE_TRAVA PRIMARY KEY (ID)
);
-- Clients this exchange registered here, by the service's id and name. A stop between the new
-- client's commit and its mark on the service finds it here at the next run instead of
-- registering it again; a re-seeded service may give an old id to another client, which the name
-- tells apart.
CREATE TABLE CLIENTES_MOBILE (
    COD_CONTROLE INTEGER NOT NULL,
    EMPRESA INTEGER NOT NULL,
    ID_CLIENTE BIGINT NOT NULL,
    RAZAO VARCHAR(150),
    COD VARCHAR(20) NOT NULL,
    CONSTRAINT PK_CLIENTES_MOBILE PRIMARY KEY (COD_CONTROLE, EMPRESA, ID_CLIENTE)
);

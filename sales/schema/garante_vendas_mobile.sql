-- Mobile orders kept here whose remote marks have not gone out yet: the import keeps a group of
-- orders in one local commit and then marks them on the service, so a stop between the two leaves
-- their remote ids here, and the next run marks them instead of bringing them in again. A row goes
-- once its order's marks are confirmed.
CREATE TABLE VENDAS_MOBILE_PENDENTES (
    COD_CONTROLE INTEGER NOT NULL,
    EMPRESA INTEGER NOT NULL,
    ID_VENDAS BIGINT NOT NULL,
    NVENDA VARCHAR(20) NOT NULL,
    CONSTRAINT PK_VENDAS_MOBILE_PENDENTES PRIMARY KEY (COD_CONTROLE, EMPRESA, ID_VENDAS)
);

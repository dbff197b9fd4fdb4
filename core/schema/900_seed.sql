-- Rows every new database starts with: company 1, the profile that allows everything,
-- the ADMIN user and the settings rows of company 1. The schema version is the upgrade's.
-- Runs after the oldest tables of every subsystem and the start-up upkeep (NFEMITENTE).

INSERT INTO EMPRESA (IDEMPRESA, RAZAO, CNPJ, NOMEFANTASIA)
VALUES (1, 'EMPRESA MODELO', NULL, 'EMPRESA MODELO');

-- every permission column takes its default 1
INSERT INTO NIVELACESSO (IDNIVEL, DESCRICAO) VALUES (1, 'ADMINISTRADOR');

-- 0629 is the initial password of every account, and the login shows a hint to change it; it is
-- kept as its hash, as the users editor keeps a password.
INSERT INTO USUARIOS (IDUSUARIO, LOGIN, SENHA, DICA, PERFILACESSO, RESTRINGEEMPR, EMPRESA)
VALUES (1, 'ADMIN', 'pbkdf2_sha256$120000$irNWsTXXnEMtXGO+WSoHYg==$HDGOVS9HbtL0vs7WZafYOw3ZQMR8XuXVLGwB1cyYcIE=', NULL,
        'ADMINISTRADOR', 2, NULL);

-- The defaults of the later settings come from the data fixes of the versioned upgrade, which a
-- new database runs after these rows, as an old one does.
-- The price tables are named as the settings dialog labels them, so no price box of a new
-- database is headed by nothing.
INSERT INTO CONFIG (IDCONFIG, EMPRESA, LIMITEREG, CASASDEC_PROD, USACREDIARIO, USABOLETO,
                    EST_TAB01, EST_TAB02, EST_TAB03, SERV_TAB01, SERV_TAB02, SERV_TAB03)
VALUES (1, 1, 500, 2, 1, 1, 'Tabela 01', 'Tabela 02', 'Tabela 03', 'Tabela 01', 'Tabela 02', 'Tabela 03');

INSERT INTO CONFIGCLI (IDCONFIGCLI, EMPRESA, VISIVELCAMPOS, VISIVELCONTRATO, VISIVELEQUIP)
VALUES (1, 1, 2, 1, 1);

INSERT INTO NFEMITENTE (IDNFEMITENTE, EMPRESA, RAZAO, NOMEFANTASIA)
VALUES (1, 1, 'EMPRESA MODELO', 'EMPRESA MODELO');

INSERT INTO ITENSOS (IDITENSOS, EMPRESA) VALUES (1, 1);

-- the next id each generator hands out is 2
ALTER SEQUENCE GEN_EMPRESA_ID RESTART WITH 1;
ALTER SEQUENCE GEN_NIVELACESSO_ID RESTART WITH 1;
ALTER SEQUENCE GEN_USUARIOS_ID RESTART WITH 1;
ALTER SEQUENCE GEN_CONFIG_ID RESTART WITH 1;
ALTER SEQUENCE GEN_CONFIGCLI_ID RESTART WITH 1;
ALTER SEQUENCE GEN_NFEMITENTE_ID RESTART WITH 1;
ALTER SEQUENCE GEN_ITENSOS_ID RESTART WITH 1;

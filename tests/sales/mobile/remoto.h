/*
 * Builds the remote side of the mobile exchange for tests: a script creates the service's tables,
 * a helper runs it in a new database on the loopback MariaDB, and a fixture pairs that with the
 * local test database. The shared state is the database name, filled by the helper during setup
 * and used by every later remote query. The server has to be running before the helper is called.
 */
#pragma once

#include "sales/mobile/mobile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MariaDbServidor.h"

// The mobile service's tables as its database holds them, in a fresh database of the loopback
// MariaDB; tenant 77 is company 1's, reached by the access code "ACESSO-1".
inline const char* ddl_tabelas_mobile()
{
    // One script of several statements, run as a whole. Company 2 gets tenant 88 beside company
    // 1's 77, so rows can be told apart by cod_controle. Column scales show up in expected values:
    // a price of 210 in a DECIMAL(15,4) column reads back as "210.0000".
    return R"(
CREATE TABLE tb_empresas (id INT AUTO_INCREMENT PRIMARY KEY, codigodeacesso VARCHAR(50), empresa INT, cod_controle INT,
  desc_preco1 VARCHAR(30), desc_preco2 VARCHAR(30), desc_preco3 VARCHAR(30));
CREATE TABLE tb_usuarios (id INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, codusuario INT, codvendedor VARCHAR(20),
  nomevendedor VARCHAR(100), login VARCHAR(20), senha VARCHAR(200));
CREATE TABLE tb_clientes (id_cliente INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, codcliente INT, tipo VARCHAR(5),
  cod VARCHAR(20), razao VARCHAR(150), fantasia VARCHAR(150), cnpj VARCHAR(30), ie VARCHAR(30), rg VARCHAR(30),
  telefone1 VARCHAR(15), telefone2 VARCHAR(15), endereco VARCHAR(150), numero VARCHAR(10), bairro VARCHAR(80),
  cidade VARCHAR(100), uf VARCHAR(2), cep VARCHAR(10), complemento VARCHAR(100), contato VARCHAR(100),
  limite DECIMAL(15,2), status VARCHAR(10), motivo VARCHAR(150), empresa INT, codvendedor INT, socio1 VARCHAR(100),
  socio1cpf VARCHAR(30), socio2 VARCHAR(100), socio2cpf VARCHAR(30), email VARCHAR(150), preco1 VARCHAR(1),
  preco2 VARCHAR(1), preco3 VARCHAR(1), var_import INT NOT NULL DEFAULT 0, data_import DATE,
  KEY (cod_controle, codcliente));
CREATE TABLE tb_produtos (id_produto INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, nprod VARCHAR(20), codproduto INT,
  descricao VARCHAR(300), qtdedisp DECIMAL(15,4), un VARCHAR(3), grupo VARCHAR(50), preco1 DECIMAL(15,4),
  preco2 DECIMAL(15,4), preco3 DECIMAL(15,4), empresa INT, KEY (cod_controle, nprod), KEY (cod_controle, codproduto));
CREATE TABLE tb_vendas (id_vendas INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, empresa INT,
  var_import INT NOT NULL DEFAULT 0, idcliente INT, data DATE, hora TIME, nomecli VARCHAR(300), idvendedor INT,
  vendedor VARCHAR(100), totalprod DECIMAL(15,2), totalvenda DECIMAL(15,2), obs TEXT, tabelapreco VARCHAR(30),
  status VARCHAR(20), nvenda VARCHAR(20), data_import DATE, KEY (cod_controle, empresa, var_import));
CREATE TABLE tb_ivendas (id_ivendas INT AUTO_INCREMENT PRIMARY KEY, idvenda INT, cod_controle INT, empresa INT,
  var_import INT NOT NULL DEFAULT 0, nprod VARCHAR(20), descricao VARCHAR(300), qtde DECIMAL(15,4),
  valor DECIMAL(15,4), valortot DECIMAL(15,2), nvenda VARCHAR(20), data_import DATE, KEY (idvenda));
CREATE TABLE tb_ivendas_flex (id_ivendas_flex INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, empresa INT,
  nvenda VARCHAR(20), idvenda INT, nprod VARCHAR(20), descricao VARCHAR(300), qtde DECIMAL(15,4), valorun DECIMAL(15,4),
  valortot DECIMAL(15,4), valorunorigi DECIMAL(15,4), valortotorigi DECIMAL(15,4), valorflex DECIMAL(15,4),
  idvendedor INT, var_import INT NOT NULL DEFAULT 0, data_import DATE, datacad DATE, KEY (idvenda));
INSERT INTO tb_empresas (codigodeacesso, empresa, cod_controle) VALUES ('ACESSO-1', 1, 77), ('ACESSO-2', 2, 88);
)";
}

// A fresh database of the loopback MariaDB with the service's tables (named in `banco`), and the
// access to it.
inline mobile::Acesso novo_banco_mobile(QString& banco)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    // The name goes to the caller's variable first, because both the script and the returned
    // access need it.
    banco = s.novoBanco();
    s.sql(banco, QString::fromUtf8(ddl_tabelas_mobile()));
    // Filled by position, so this order has to follow that of mobile::Acesso.
    return {QStringLiteral("127.0.0.1"), s.porta(), banco, s.usuario(), s.senha()};
}

// A fresh local database and a fresh remote one with the service's tables.
class MobileTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A failed assertion leaves SetUp here, before a database is requested, and GoogleTest
        // then skips the test body.
        ASSERT_TRUE(MariaDbServidor::instancia().ativo());
        acesso = novo_banco_mobile(banco);
    }
    // Each row comes back as a list of strings, so numbers are compared as text.
    QList<QStringList> remoto(const QString& consulta) { return MariaDbServidor::instancia().linhas(banco, consulta); }
    void remotoSql(const QString& comandos) { MariaDbServidor::instancia().sql(banco, comandos); }

    QString banco;
    mobile::Acesso acesso;
    // Has to equal the cod_controle that the script inserts for company 1.
    const QVariant tenant = 77;
};

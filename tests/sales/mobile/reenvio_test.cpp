#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "registries/clientes/clientes.h"
#include "registries/produtos/produtos.h"
#include "sales/mobile/mobile.h"
#include "tests/sales/mobile/remoto.h"

#include <gtest/gtest.h>

namespace {

QString R(const char* t) { return QString::fromUtf8(t); }

// Company 1 with the mobile service's tenant 77, an active product and an active client not yet sent.
class ReenvioMobileTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(MariaDbServidor::instancia().ativo());
        acesso = novo_banco_mobile(banco);
        db::execute(DM->Database, R("insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, precovenda, empresa, situacao,"
                                    " var_mobile, var_paf) values (801, 'P801', 'CAFE', 3, 'UN', 200, 1, 'Ativo', 'N', 'N')"));
        db::execute(DM->Database, R("insert into clientes (idcliente, cod, empresa, tipo, razao, bloqueado, fone1, var_mobile, var_paf)"
                                    " values (701, '0701', 1, 'F', 'ANA LIMA', 'Ativo', '1133334444', 'N', 'N')"));
        DM->Transaction().commitRetaining();
    }

    // The export as another terminal runs it, with clients and products ticked.
    mobile::ResultadoExportacao exporta()
    {
        auto outro = segundoTerminal();
        mobile::Remoto r(acesso);
        return mobile::exporta(*outro, r, 77, 1, {.clientes = true, .produtos = true});
    }
    QList<QStringList> remoto(const char* consulta) { return MariaDbServidor::instancia().linhas(banco, R(consulta)); }
    // The marks as committed.
    QString marcas(const char* tabela, const char* chave, int id)
    {
        auto outro = segundoTerminal();
        return db::scalar(*outro, R("select var_mobile || var_paf from %1 where %2 = :id").arg(R(tabela), R(chave)), {{R("id"), id}})
            .toString();
    }

    QString banco;
    mobile::Acesso acesso;
};

} // namespace

// Both editors opened while the rows were unsent, the export marking them sent before the save: the
// save is not refused, stores "N" (the client's also with nothing else changed) and the next export
// sends the rows again, the product with its new price.
TEST_F(ReenvioMobileTest, AProductOrClientSavedAfterAnExportMarkedThemIsSentAgain)
{
    db::Record produto = DM->registro(R("PRODUTOS"));
    ASSERT_TRUE(produto.load(801));
    db::Record cliente = DM->registro(R("CLIENTES"));
    ASSERT_TRUE(cliente.load(701));

    const mobile::ResultadoExportacao primeira = exporta();
    EXPECT_EQ(primeira.produtosAdicionados + primeira.clientesAdicionados, 2);
    ASSERT_EQ(marcas("produtos", "idproduto", 801), R("SN"));
    ASSERT_EQ(marcas("clientes", "idcliente", 701), R("SN"));

    produto.setValue(R("PRECOVENDA"), 210.0);
    const GravacaoProduto g = grava_produto(DM->Database, produto, {});
    EXPECT_EQ(g.situacao, GravacaoProduto::Gravado) << g.mensagem.toStdString();
    EXPECT_NO_THROW(grava_cliente(DM->Database, cliente, 1));
    EXPECT_EQ(marcas("produtos", "idproduto", 801), R("NN"));
    EXPECT_EQ(marcas("clientes", "idcliente", 701), R("NN"));

    const mobile::ResultadoExportacao segunda = exporta();
    EXPECT_EQ(segunda.produtosAtualizados, 1);
    EXPECT_EQ(segunda.clientesAtualizados, 1);
    EXPECT_EQ(remoto("select nprod, preco1 from tb_produtos"), (QList<QStringList>{{R("P801"), R("210.0000")}}));
    EXPECT_EQ(remoto("select codcliente, razao from tb_clientes"), (QList<QStringList>{{R("701"), R("ANA LIMA")}}));
    EXPECT_EQ(marcas("produtos", "idproduto", 801), R("SN"));

    // saved again over that export, the mark goes back once more: each save sends the row anew
    produto.setValue(R("PRECOVENDA"), 220.0);
    EXPECT_EQ(grava_produto(DM->Database, produto, {}).situacao, GravacaoProduto::Gravado);
    EXPECT_EQ(marcas("produtos", "idproduto", 801), R("NN"));
}

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "registries/produtos/produtos.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/acerto/acerto.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSemPermissao = u"Usuário sem permissão pra acessar a empresa selecionada."_s;

// Company 1 and its branch 2, each with product 00001 (ids 1 and 2).
class EmpresaRestritaTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"insert into empresa (idempresa, razao) values (2, 'FILIAL')"_s);
        for (const auto& [id, empresa, qtde] : {std::tuple{1, 1, 8}, {2, 2, 3}})
            exec(u"insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp, situacao)"
                 " values (:id, :e, '00001', :d, 'Sim', :q, 'Ativo')"_s,
                 {{u"id"_s, id}, {u"e"_s, empresa}, {u"d"_s, u"PRODUTO DA EMPRESA %1"_s.arg(empresa)}, {u"q"_s, qtde}});
        exec(u"alter sequence gen_produtos_id restart with 100"_s);
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { db::execute(DM->Database, sql, p); }
    QVariant valor(const QString& sql) { return db::scalar(DM->Database, sql); }

    // ADMIN's access row as the login opens it: `restrito` keeps him in company 1.
    void entra(bool restrito)
    {
        exec(u"update usuarios set restringeempr = :r, empresa = 1 where idusuario = 1"_s, {{u"r"_s, restrito ? 1 : 2}});
        DM->Transaction().commitRetaining();
        DM->AcessoQuery.close();
        DM->AcessoQuery.setSql(u"select u.*, n.* from usuarios u join nivelacesso n on n.descricao = u.perfilacesso"
                               " where u.idusuario = 1"_s);
        DM->AcessoQuery.open();
    }
};

} // namespace

// A user restricted to company 1 changes nothing of company 2 by any path: the adjustment, the
// transfer out of it, the product's save (its own row, or a new one into it) and its deletion are
// refused with the login's words, and nothing is written; the same paths work for a user who is
// not restricted. The screens hold the company fixed: the list's box, the editor's company, the
// transfer's origin (its destination stays open).
TEST_F(EmpresaRestritaTest, ARestrictedUserChangesNothingOfAnotherCompanyByAnyPath)
{
    UiScript ui;
    struct Caminho
    {
        const char* nome;
        std::function<void()> age;     // acts on company 2 (a refusal shows its box or throws)
        std::function<QString()> rastro; // what the action changes in company 2
    };
    const Caminho caminhos[] = {
        {"Acerto de Estoque",
         [] {
             TAcertoEstoqueForm a;
             a.setProperty("idproduto", 2);
             a.show();
             a.campoCorreta()->setText(u"5"_s);
             a.gravar();
         },
         [&] { return valor(u"select qtdedisp from produtos where idproduto = 2"_s).toString(); }},
        {"Transferência out of company 2",
         [] {
             acerto::Transferencia t;
             t.origem = 2;
             t.destino = 1;
             t.data = QDate(2026, 3, 2);
             t.linhas.push_back({u"00001"_s, u"PRODUTO DA EMPRESA 2"_s, *money::Decimal::le(u"1"_s)});
             acerto::transfere(DM->Database, t, {});
         },
         [&] {
             return valor(u"select qtdedisp from produtos where idproduto = 2"_s).toString() + u'/'
                    + valor(u"select count(*) from prodmov"_s).toString();
         }},
        {"Gravar of the product's editor",
         [] {
             TCadProdForm f(2);
             f.show();
             auto* d = achar<QLineEdit>(f, "DESCRICAO");
             d->setText(u"OUTRO NOME"_s);
             f.gravar();
         },
         [&] { return valor(u"select descricao from produtos where idproduto = 2"_s).toString(); }},
        {"a new product saved into company 2",
         [] {
             db::Record p = DM->registro(u"PRODUTOS"_s);
             p.clear();
             p.setValue(u"EMPRESA"_s, 2);
             p.setValue(u"NPROD"_s, u"00077"_s);
             p.setValue(u"DESCRICAO"_s, u"NOVO"_s);
             if (const auto g = grava_produto(DM->Database, p, {}); g.situacao == GravacaoProduto::EmpresaNaoPermitida)
                 throw db::Error(g.mensagem);
         },
         [&] { return valor(u"select count(*) from produtos where empresa = 2"_s).toString(); }},
        {"Excluir",
         [] { exclui_produto(DM->Database, 2); },
         [&] { return valor(u"select count(*) from produtos where idproduto = 2"_s).toString(); }},
    };
    for (const bool restrito : {true, false}) {
        entra(restrito);
        for (const Caminho& c : caminhos) {
            SCOPED_TRACE(std::string(c.nome) + (restrito ? " (restricted)" : " (free)"));
            const QString antes = c.rastro();
            ui.clear();
            ui.answer(ui::Answer::Yes);
            QString recusa;
            try {
                c.age();
            } catch (const db::Error& e) {
                recusa = e.message();
            }
            if (!ui.messages().isEmpty() && ui.messages().last().icon == ui::Icon::Error)
                recusa = ui.messages().last().text;
            if (restrito) {
                EXPECT_EQ(recusa, kSemPermissao);
                EXPECT_EQ(c.rastro(), antes);
            } else {
                EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
                EXPECT_NE(c.rastro(), antes);
            }
        }
    }
}

// What the screens show a restricted user: the company fixed where it would choose what is
// changed, open where goods go to another company.
TEST_F(EmpresaRestritaTest, TheScreensHoldARestrictedUsersCompany)
{
    UiScript ui;
    for (const bool restrito : {true, false}) {
        SCOPED_TRACE(restrito ? "restricted" : "free");
        entra(restrito);
        {
            TFrameProdutos lista;
            lista.show();
            auto* empresa = achar<QLineEdit>(lista, "sEdit3");
            EXPECT_EQ(empresa->text(), u"1"_s);
            EXPECT_EQ(empresa->isReadOnly(), restrito);
            EXPECT_EQ(empresa->focusPolicy() == Qt::NoFocus, restrito);
            // typed in by whatever means, the search still lists company 1's only for him
            empresa->setText(u"2"_s);
            lista.pesquisar();
            ASSERT_EQ(lista.linhas(), 1);
            EXPECT_EQ(lista.linha(0).value(u"EMPRESA"_s).toInt(), restrito ? 1 : 2);
        }
        {
            TCadProdForm novo(0);
            EXPECT_EQ(achar<QComboBox>(novo, "EMPRESA")->isEnabled(), !restrito);
            EXPECT_EQ(achar<QComboBox>(novo, "EMPRESA")->currentData().toInt(), 1);
        }
        {
            TTransfProdForm t;
            t.setProperty("empresa_origem", 2);
            t.show();
            EXPECT_EQ(t.campoOrigem()->text(), restrito ? u"1"_s : u"2"_s);
            EXPECT_EQ(t.campoOrigem()->isReadOnly(), restrito);
            EXPECT_FALSE(t.campoDestino()->isReadOnly());
        }
    }
    // a restricted user still moves goods out of his company into another
    entra(true);
    acerto::Transferencia t;
    t.origem = 1;
    t.destino = 2;
    t.data = QDate(2026, 3, 2);
    t.linhas.push_back({u"00001"_s, u"PRODUTO DA EMPRESA 1"_s, *money::Decimal::le(u"2"_s)});
    acerto::transfere(DM->Database, t, {});
    EXPECT_EQ(valor(u"select qtdedisp from produtos where idproduto = 1"_s).toDouble(), 6.0);
    EXPECT_EQ(valor(u"select qtdedisp from produtos where idproduto = 2"_s).toDouble(), 5.0);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(u'|').toStdString();
}

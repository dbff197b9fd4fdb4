/*
 * Seeds the database the stock report tests run on and gives them helpers that work a dialog's
 * controls by object name or visible text. A derived fixture's SetUp calls this one first, which
 * inserts the products, then the groups and lists the dialogs offer, and ends in config, which
 * commits and opens company 1 again. Tests call produto and config later to add rows or change
 * settings.
 */
#pragma once

#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"

#include <QComboBox>
#include <QRadioButton>

// The stock reports' fixture: products of two companies, their groups, brands and locations, and
// three named price tables.
inline QStringList itens_est(QWidget& f, const char* nome)
{
    QStringList r;
    auto* c = achar<QComboBox>(f, nome);
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

// A missing text fails the test, but ASSERT_GE returns from this helper only, so the caller goes
// on with the old selection.
inline void escolhe_est(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

inline void ordena_est(QWidget& f, const QString& item)
{
    for (auto* b : f.findChildren<QRadioButton*>())
        if (b->text() == item) {
            // A click, unlike setChecked, also emits clicked, as a user's choice would.
            b->click();
            return;
        }
    ADD_FAILURE() << "no ordering " << item.toStdString();
}

class RelEstoqueTest : public RelTest
{
protected:
    struct Prod
    {
        int empresa;
        QString nprod, descricao, marca, grupo, localiza, classe, situacao;
        double qtde, minimo, maximo, compra, pv1, pv2, pv3;
    };
    // The id comes from the generator and the reference from the code, so A1 gets REF-A1.
    void produto(const Prod& p)
    {
        exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, reforigi, descricao, marca, grupo, localiza, classe,"
                            " situacao, qtdedisp, qtdemin, qtdemax, precocompra, precovenda, precovenda2, precovenda3, unvenda)"
                            " values (gen_id(gen_produtos_id, 1), :e, :n, :r, :d, :m, :g, :l, :c, :s, :q, :mi, :ma, :pc, :p1, :p2,"
                            " :p3, 'UN')"),
             {{"e", p.empresa}, {"n", p.nprod}, {"r", QStringLiteral("REF-") + p.nprod}, {"d", p.descricao}, {"m", p.marca},
              {"g", p.grupo}, {"l", p.localiza}, {"c", p.classe}, {"s", p.situacao}, {"q", p.qtde}, {"mi", p.minimo},
              {"ma", p.maximo}, {"pc", p.compra}, {"p1", p.pv1}, {"p2", p.pv2}, {"p3", p.pv3}});
    }
    // The assignments are pasted into the SQL as they stand, so text values need their own quotes.
    void config(const QString& sets)
    {
        exec(QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
        // The commit precedes the reopening, so company 1 is opened with the new values in place.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString revenda = QStringLiteral("Mercadoria para Revenda"), prima = QStringLiteral("Matéria-Prima");
        // After the status come quantity, minimum, maximum, purchase price and three sale prices:
        // A1 has 10 of a minimum of 15, so 5 are missing.
        produto({1, "A1", "ARRUELA", "ACME", "FERRAGENS", "PRAT 1", revenda, "Ativo", 10, 15, 0, 1.5, 2.5, 2.25, 2.125});
        produto({1, "B7", "BROCA D'AGUA", "BOSCH", "FERRAMENTAS", "PRAT 2", prima, "Ativo", 0, 2, 5, 20, 30, 28, 27});
        produto({1, "C3", "CHAVE VELHA", "ACME", "FERRAMENTAS", "PRAT 1", revenda, "Inativo", 4, 9, 0, 5, 8, 8, 8});
        produto({1, "D4", "DISCO", "BOSCH", "FERRAGENS", "PRAT 2", revenda, "Ativo", 50, 10, 20, 3, 4, 3.5, 3.25});
        produto({2, "A1", "ARRUELA FILIAL", "ACME", "FERRAGENS", "PRAT 1", revenda, "Ativo", 7, 8, 0, 1, 1, 1, 1});
        // PARAFUSOS, marked 'sim', and company 2's group must stay out of company 1's group list.
        for (const char* g : {"(1, 'FERRAMENTAS', 'nao', 1)", "(2, 'FERRAGENS', 'nao', 1)", "(3, 'PARAFUSOS', 'sim', 1)",
                              "(4, 'DA FILIAL', 'nao', 2)"})
            exec(QStringLiteral("insert into grupos (idgrupo, grupo, subgrupo, empresa) values ") + QString::fromUtf8(g));
        for (const char* g : {"(900, 'BOSCH', 'MARC', 1)", "(901, 'ACME', 'MARC', 1)", "(902, 'PRAT 1', 'LOCPR', 1)",
                              "(903, 'MARCA FILIAL', 'MARC', 2)", "(904, 'Vendas', 'DEPTO', 1)"})
            exec(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values ") + QString::fromUtf8(g));
        config(QStringLiteral("EST_TAB01 = 'Varejo', EST_TAB02 = 'Atacado', EST_TAB03 = 'Especial', EST_QTDETABPRECOS = null,"
                              " CASASDEC_PROD = 2"));
    }
};


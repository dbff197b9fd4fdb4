// The consignment list's "NF-e" menu and its issuer dialog, as a user drives them.

#include "quotes/consignacao/FrameConsignacao.h"
#include "quotes/consignacao/GeraNfConsigForm.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

// Seeds one open consignment of 5 × 10.00 and three issuer profiles, lists it, then fires the
// "Remessa" and "Devolução" actions of its NF-e menu. Each action opens the issuer dialog, whose
// handler notes the title and the issuers offered, picks LOJA FILIAL and confirms twice. The
// messages, the titles and the stored notes are compared only after both actions.
TEST_F(ConsigTest, TheNfeMenuDraftsTheCurrentConsignmentForTheChosenIssuer)
{
    UiScript caixas;
    for (const char* s : {
             "insert into nfemitente (idnfemitente, empresa, razao, uf) values (3, 1, 'LOJA MATRIZ', 'SP')",
             "insert into nfemitente (idnfemitente, empresa, razao, uf) values (4, 1, 'LOJA FILIAL', 'SP')",
             "insert into nfemitente (idnfemitente, empresa, razao, uf) values (5, 2, 'OUTRA EMPRESA', 'SP')",
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, dataremessa, totalremessa, totalprod)"
             " values (1, '000001', 1, 'Andamento', 'MARIA', '000010', '2027-03-01', 50, 50)",
             "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
             " values (1, 1, '000001', 'P1', 'CABO USB', 5, 10, 50)",
         })
        exec(s);
    DM->Transaction().commitRetaining();
    TFrameConsignacao l;
    l.resize(1366, 768);
    ASSERT_TRUE(abre(l));
    l.pesquisar();
    ASSERT_EQ(l.linhas(), 1);
    auto* nfe = achar<QToolButton>(l, "bt_nfe");
    ASSERT_TRUE(nfe->isEnabled());
    QStringList titulos, emitentes;
    Dialogos dialogos;
    dialogos.quando<TGeraNfConsigForm>(
        [&](TGeraNfConsigForm& f) {
            titulos << f.windowTitle();
            auto* e = achar<QComboBox>(f, "sDBLookupComboBox2");
            // The handler runs once per opening, so the list is emptied to hold just the last
            // dialog's issuers, while titulos keeps growing and tells the first opening from the
            // second.
            emitentes.clear();
            for (int i = 0; i < e->count(); ++i)
                emitentes << e->itemText(i);
            e->setCurrentIndex(e->findText(QStringLiteral("LOJA FILIAL")));
            if (titulos.size() == 1)
                tela(f, QStringLiteral("consignacao_nfe_emitente"), true);
            // The dialog stays open after a confirmation, so two clicks in each of two openings
            // make four notes and four messages.
            clica(f, "sBitBtn5");
            clica(f, "sBitBtn5");
        },
        Dialogos::Janela::Visivel, true);
    const auto acoes = nfe->menu()->actions();
    ASSERT_EQ(acoes.size(), 5);
    EXPECT_EQ(acoes[0]->text(), QStringLiteral("Menu NF-e"));
    EXPECT_FALSE(acoes[0]->isEnabled()) << "a heading";
    EXPECT_EQ(acoes[2]->text(), QStringLiteral("Remessa"));
    acoes[2]->trigger(); // "Remessa"
    acoes[3]->trigger(); // "Devolução": nothing came back, a header alone
    EXPECT_EQ(titulos, (QStringList{"Selecionar Certificado - Remessa", "Selecionar Certificado - Devolução"}));
    // the company's profiles only, the first chosen at first
    EXPECT_EQ(emitentes.mid(emitentes.size() - 2), (QStringList{"LOJA MATRIZ", "LOJA FILIAL"}));
    EXPECT_FALSE(emitentes.contains("OUTRA EMPRESA"));
    EXPECT_EQ(caixas.texts(), QStringList(4, "Nota Fiscal gerada com sucesso!"));
    // Each row reads number|issuer|consignment|total|product lines. Issuer 4 is LOJA FILIAL. The
    // two "Remessa" notes carry the one product line; the two "Devolução" notes have none, yet
    // still a total of 50.
    EXPECT_EQ(textos("select numero, idnfemitente, npedido, totalnota, (select count(*) from nfprod p where p.idnf = n.idnf)"
                     " from notafiscal n order by numero"),
              (QStringList{"000001|4|000001|50|1", "000002|4|000001|50|1", "000003|4|000001|50|0", "000004|4|000001|50|0"}));
}

// The quote list's "Imprimir" and its print dialog as a user drives them: a fresh config.ini prints
// everything, the options "A4 2 vias" disables, the keys written back at any close, the coupon to
// the receipt printer's device, and the rights of the two buttons.

#include "core/DM.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "quotes/impressao/ImpOrcamentoConfigForm.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString texto_doc(const report::Document& d, const QString& arquivo)
{
    d.savePdf(arquivo);
    return simples(pdfText(arquivo));
}

} // namespace

TEST_F(ConsigTest, ThePrintDialogFromTheQuoteList)
{
    for (const char* s : {
             "update config set cab1 = 'LOJA MODELO', v_mod_cupomcol = '40' where empresa = 1",
             "insert into orcamento (idorcamento, empresa, norcamento, data, idcliente, nomecli, cli_tipo, cli_cpf, cli_ie, status,"
             " valorprod, valortotal, valortotal2, valortotal3) values (1, 1, '000031', '2027-02-10', '000010', 'MARIA', 'F',"
             " '123.456.789-09', '12.345.678-9', 'Aguard. Aprovação', 20, 20, 20, 20)",
             "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal) values"
             " (1, 1, '000031', 'P1', 'CABO USB', 'UN', 2, 10, 20)",
         })
        exec(s);
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const QString ini = pasta() + QStringLiteral("/config.ini");
    ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("portaimp"), QString());
    UiScript caixas;
    TFrameOrcamentos l;
    l.resize(1366, 768);
    ASSERT_TRUE(abre(l));
    l.setSituacao(0);
    l.pesquisar();
    ASSERT_EQ(l.linhas(), 1);
    l.setLinhaAtual(0);

    Dialogos d;
    QStringList textos;
    int passo = 0;
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
        textos << texto_doc(p.document(), pasta() + QStringLiteral("/previa.pdf"));
    }, Dialogos::Janela::Oculta, true);
    d.quando<TImpOrcamentoConfigForm>([&](TImpOrcamentoConfigForm& f) {
        auto* modelo = achar<QComboBox>(f, "cb_modelo");
        ++passo;
        if (passo == 1) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações de Impressão"));
            EXPECT_EQ(modelo->currentText(), QStringLiteral("A4 1 via"));
            for (const char* c : {"ck_itens_cod", "ck_itens_un", "ck_serv_total", "ck_totais", "ck_ass_cliente", "ck_itens_total2"})
                EXPECT_TRUE(achar<QCheckBox>(f, c)->isChecked()) << c << ": a fresh config.ini prints everything";
            EXPECT_FALSE(achar<QCheckBox>(f, "ck_itens_total2")->isVisible());
            modelo->setCurrentIndex(modelo->findText(QStringLiteral("A4 2 vias")));
            for (const char* c : {"ed_titulo_servicos", "ed_titulo_obs", "ck_serv_cod", "ck_serv_total", "ck_itens_un", "cb_intro", "cb_obs"})
                EXPECT_FALSE(achar(f, c)->isEnabled()) << c;
            EXPECT_TRUE(achar(f, "ck_serv_totalg")->isEnabled());
            tela(f, QStringLiteral("orcamento_impressao_2vias"), true);
            modelo->setCurrentIndex(modelo->findText(QStringLiteral("A4 1 via")));
            EXPECT_TRUE(achar(f, "ck_itens_un")->isEnabled());
            achar<QLineEdit>(f, "ed_titulo")->setText(QStringLiteral("PROPOSTA"));
            achar<QCheckBox>(f, "ck_ass_cliente")->setChecked(false);
            clica(f, "sBitBtn4");
        } else if (passo == 2) {
            EXPECT_EQ(modelo->currentText(), QStringLiteral("A4 1 via")) << "the last model chosen";
            EXPECT_EQ(achar<QLineEdit>(f, "ed_titulo")->text(), QStringLiteral("PROPOSTA"));
            modelo->setCurrentIndex(modelo->findText(QStringLiteral("Cupom")));
            clica(f, "sBitBtn4");
        } else if (passo == 3) {
            EXPECT_EQ(modelo->currentText(), QStringLiteral("Cupom"));
            clica(f, "sBitBtn4");
        } else {
            clica(f, "bt_fechar");
        }
    }, Dialogos::Janela::Visivel, true);

    clica(l, "bt_imprimir");
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].contains(QStringLiteral("PROPOSTA - Nº 000031"))) << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains(QStringLiteral("RG: 12.345.678-9")));
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Assinatura do Cliente")));
    ini::IniFile f(ini);
    EXPECT_EQ(f.keys(QStringLiteral("orcamento")).size(), 21);
    EXPECT_EQ(f.read(QStringLiteral("orcamento"), QStringLiteral("ass_cliente")), QStringLiteral("0"));
    EXPECT_EQ(f.read(QStringLiteral("orcamento"), QStringLiteral("modelo_imp")), QStringLiteral("A4 1 via"));

    // the coupon with no device named: a clear message and nothing printed
    clica(l, "bt_imprimir");
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Nenhuma impressora foi escolhida.")});
    caixas.clear();
    const QString porta = pasta() + QStringLiteral("/impressora.txt");
    ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("portaimp"), porta);
    clica(l, "bt_imprimir");
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
    QFile p(porta);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QByteArray b = p.readAll();
    EXPECT_TRUE(b.startsWith("              LOJA MODELO               \r\n")) << b.constData();
    EXPECT_TRUE(b.contains("                PROPOSTA                \r\n"));
    EXPECT_TRUE(b.contains("P1    CABO USB\r\n2 R$ 10,00          R$ 20,00\r\n"));
    // closing the window writes the keys too
    clica(l, "bt_imprimir");
    EXPECT_EQ(ini::IniFile(ini).read(QStringLiteral("orcamento"), QStringLiteral("modelo_imp")), QStringLiteral("Cupom"));
    EXPECT_EQ(ini::IniFile(ini).read(QStringLiteral("geral"), QStringLiteral("portaimp")), porta);

    // the rights of both buttons, read again at each show and checked when they run
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    exec("update nivelacesso set com_orc_imp = 2, com_orc_mail = 2");
    DM->AcessoQuery.open();
    l.hide();
    l.show();
    EXPECT_FALSE(achar<QPushButton>(l, "bt_imprimir")->isEnabled());
    EXPECT_FALSE(achar<QPushButton>(l, "bt_email")->isEnabled());
    const int antes = d.aberturas;
    l.imprimir();
    l.enviarEmail();
    EXPECT_EQ(d.aberturas, antes);
}

// "Enviar por E-mail" of the quote list and "E-mail" of the consignment list through a real SMTP
// server on the loopback: each attaches its own layout's PDF.

#include "core/DM.h"
#include "core/email/EnvioEmailForm.h"
#include "platform/ini/IniFile.h"
#include "platform/mail/Smtp.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "quotes/consignacao/impressao_consig.h"
#include "quotes/impressao/ImpressaoOrcamento.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/SmtpServidor.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

TEST_F(ConsigTest, EachListMailsItsOwnLayout)
{
    orcimp::registra_impressao_orcamento();
    consignacao::registra_impressao_consignacao();
    SmtpServidor srv(pasta() + QStringLiteral("/smtp"), {});
    db::execute(DM->Database, QStringLiteral("insert into email (idemail, identifica, email, nomeremetente, host, porta, usuario, senha,"
                                             " usassl, usatsl, autentica) values (1, 'Vendas', 'vendas@loja.com.br', 'Loja',"
                                             " 'localhost', :p, '', '', 'N', 'N', 'N')"),
                {{QStringLiteral("p"), QString::number(srv.porta())}});
    for (const char* s : {
             "update clientes set email1 = 'maria@exemplo.com.br', email2 = 'financeiro@exemplo.com.br' where cod = '000010'",
             "insert into orcamento (idorcamento, empresa, norcamento, data, idcliente, nomecli, cli_tipo, cli_email, status, valorprod,"
             " valortotal, valortotal2, valortotal3) values (1, 1, '000031', '2027-02-10', '000010', 'MARIA', 'F', 'maria@exemplo.com.br',"
             " 'Aguard. Aprovação', 20, 20, 20, 20)",
             "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, valortotal) values"
             " (1, 1, '000031', 'P1', 'CABO USB', 2, 10, 20)",
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, dataremessa, totalremessa, totalprod)"
             " values (1, '000007', 1, 'Andamento', 'MARIA', '000010', '2027-03-01', 50, 50)",
             "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
             " values (1, 1, '000007', 'P2', 'MOUSE', 5, 10, 50)",
         })
        exec(s);
    DM->Transaction().commitRetaining();
    UiScript caixas;
    Dialogos dialogos;
    QStringList assuntos;
    dialogos.quando<TEnvioEmailForm>(
        [&](TEnvioEmailForm& f) {
            assuntos << achar<QLineEdit>(f, "ed_assunto")->text();
            achar<QComboBox>(f, "cb_conta")->setCurrentIndex(0);
            f.contaEscolhida();
            f.enviar();
        },
        Dialogos::Janela::Visivel, true);

    TFrameOrcamentos o;
    o.resize(1366, 768);
    ASSERT_TRUE(abre(o));
    o.setSituacao(0);
    o.pesquisar();
    ASSERT_EQ(o.linhas(), 1);
    ASSERT_TRUE(achar<QPushButton>(o, "bt_email")->isEnabled());
    clica(o, "bt_email");
    TFrameConsignacao c;
    c.resize(1366, 768);
    ASSERT_TRUE(abre(c));
    c.pesquisar();
    ASSERT_EQ(c.linhas(), 1);
    clica(c, "sBitBtn9");

    EXPECT_EQ(assuntos, (QStringList{"Orçamento nº 000031", "Consignação de Venda nº 000007"}));
    const auto m = srv.mensagens();
    ASSERT_EQ(m.size(), 2) << caixas.texts().join(u'|').toStdString();
    const struct
    {
        const char* anexo;
        const char* texto;
    } esperado[] = {{"orcamento_000031.pdf", "ORÇAMENTO - Nº 000031"}, {"consig_000007.pdf", "RELATÓRIO DE VENDAS CONSIGNADAS"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonArray anexos = m[i][QStringLiteral("anexos")].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), QString::fromUtf8(esperado[i].anexo));
        EXPECT_TRUE(pdfText(anexos[0][QStringLiteral("arquivo")].toString()).contains(QString::fromUtf8(esperado[i].texto)))
            << esperado[i].anexo;
    }
    EXPECT_EQ(m[0][QStringLiteral("to")].toString(), QStringLiteral("maria@exemplo.com.br"));
}

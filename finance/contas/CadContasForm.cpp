/*
 * Builds the screen that lists and edits the company's accounts, with the identification on top
 * and the holder, bank and file exchange details on three tabs. Boxes are bound to CONTAS columns
 * through campos(), so the form holds no copy of the values. The editor's callbacks pass listing,
 * saving and deleting on to the contas functions, which refuse by throwing a db::Error; the form's
 * own check covers the name alone. The charges and marks typed here are later copied into each
 * boleto that gera_contas_receber issues on the account.
 */
#include "finance/contas/CadContasForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "finance/contas/contas.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/MoneyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TCadContasForm::TCadContasForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("CONTAS")),
                      {{QStringLiteral("IDCONTA"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Identificação")}},
                      parent)
{
    setObjectName(QStringLiteral("CadContasForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas"));
    ui::Campos& c = campos();
    // Shortens the many text boxes below: column name and the limit for its text. The returned box
    // can go straight into a row or be kept, as nome and uf are.
    auto t = [&](const char* col, int max) { return c.texto(QString::fromLatin1(col), max); };

    auto* nome = t("NOME", 100);
    auto* topo = new QGridLayout;
    ui::linha(topo, 0, {{QStringLiteral("Identificação da Conta"), nome, 3}});
    // The blank first entry lets an account have no bank, as a cash account needs; the type list
    // has no blank. The banks are read once, while the form is built.
    ui::linha(topo, 1, {{QStringLiteral("Tipo"), c.opcao(QStringLiteral("TIPO"), tipos_conta())},
                        {QStringLiteral("Banco"), c.opcao(QStringLiteral("BANCO"), QStringList{QString()} + descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("BC")))}});
    ui::linha(topo, 2, {{QStringLiteral("Cod. Banco"), t("NUMEROBANCO", 5)},
                        {QStringLiteral("Integração Contábil:"), c.inteiro(QStringLiteral("CONTABILIDADE2"))}});

    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("sPageControl1"));
    auto* cedente = new QWidget;
    auto* g1 = new QGridLayout(cedente);
    auto* uf = t("END_UF", 2);
    ui::maiusculas(uf);
    ui::linha(g1, 0, {{QStringLiteral("Favorecido"), t("NOMEFAVORECIDO", 50), 3}});
    ui::linha(g1, 1, {{QStringLiteral("CPF/CNPJ:"), t("CPFCNPJ", 20)}, {QStringLiteral("Telefone:"), t("END_FONE", 15)}});
    ui::linha(g1, 2, {{QStringLiteral("Endereço:"), t("ENDERECO", 100)}, {QStringLiteral("Nº:"), t("END_NUMERO", 10)}});
    ui::linha(g1, 3, {{QStringLiteral("Bairro:"), t("END_BAIRRO", 50)}, {QStringLiteral("CEP:"), t("END_CEP", 10)}});
    ui::linha(g1, 4, {{QStringLiteral("Cidade:"), t("END_CIDADE", 50)}, {QStringLiteral("UF:"), uf}});
    ui::linha(g1, 5, {{QStringLiteral("Complemento:"), t("END_COMPLEMENTO", 100), 3}});
    // Row 6 is the first one after the fields: giving it the stretch gathers the spare height
    // below them instead of spreading the rows apart. A field row added here has to move it down.
    g1->setRowStretch(6, 1);
    abas->addTab(cedente, QStringLiteral("Informações do Cedente"));

    auto* conta = new QWidget;
    auto* g2 = new QGridLayout(conta);
    ui::linha(g2, 0, {{QStringLiteral("Agência:"), t("AGENCIA", 10)}, {QStringLiteral("Digito:"), t("AGENCIADIG", 5)}});
    ui::linha(g2, 1, {{QStringLiteral("Conta:"), t("NUMERO", 20)}, {QStringLiteral("Digito:"), t("NUMERODIG", 5)}});
    ui::linha(g2, 2, {{QStringLiteral("Cod. Cedente:"), t("CODCEDENTE", 20)}, {QStringLiteral("Carteira:"), t("CARTEIRA", 10)}});
    ui::linha(g2, 3, {{QStringLiteral("Convênio:"), t("CONVENIO", 20)}, {QStringLiteral("Modalidade:"), t("MODALIDADE", 10)}});
    ui::linha(g2, 4, {{QStringLiteral("Característica do Título:"), c.opcao(QStringLiteral("CARAC"), caracteristicas_titulo(), true, 20)},
                      {QStringLiteral("Local de Pagamento:"), t("LOCALPAGTO", 150)}});
    // rates take the places a daily interest needs (0,033 %)
    ui::MoneyEdit* juros = c.valor(QStringLiteral("JUROS"));
    ui::MoneyEdit* multa = c.valor(QStringLiteral("MULTA"));
    // With two places 0,033 would turn into 0,03, and a receivable of 1.000,00 would ask for 0,30
    // a day instead of 0,33.
    juros->setDecimaisMaximas(6);
    multa->setDecimaisMaximas(6);
    ui::linha(g2, 5, {{QStringLiteral("Juros (Mora Diária):"), juros}, {QStringLiteral("Multa:"), multa}});
    ui::linha(g2, 6, {{QString(), c.marca(QStringLiteral("PROTESTO"), QStringLiteral("Protesto - Dias após o vencimento:"))},
                      {QString(), c.inteiro(QStringLiteral("PROTESTODIAS"))}});
    // The fee's mark differs from the protest one because its column is read as a number:
    // gera_contas_receber writes TARIFABANCARIA into a boleto only when INCLUIRTARIFA is 1.
    ui::linha(g2, 7, {{QStringLiteral("Valor Tarifa Bancária:"), c.valor(QStringLiteral("TARIFABANCARIA"))},
                      {QString(), c.marca(QStringLiteral("INCLUIRTARIFA"), QStringLiteral("Incluir Valor no Total do Boleto"), ui::Marca::UmDois)}});
    g2->setRowStretch(8, 1);
    abas->addTab(conta, QStringLiteral("Informações da Conta"));

    auto* outras = new QWidget;
    auto* g3 = new QGridLayout(outras);
    // Makes one folder row: a box bound to the column and a "..." button that fills it, inside a
    // plain widget so that both fit one cell of the grid. The button is no bound field, so it has
    // to be handed to the editor separately.
    auto pasta = [&](const char* col, const char* botao) {
        auto* e = t(col, 150);
        auto* b = ui::botao(this, QString::fromLatin1(botao), QStringLiteral("..."));
        b->setMaximumWidth(32);
        editor().incluiNaEdicao(b);
        // The box is captured by value: the click comes long after this lambda has returned, when
        // a reference to its local pointer would dangle.
        connect(b, &QPushButton::clicked, this, [this, e] {
            const QString p = ui::pastaEscolher(this, e->text());
            // An empty answer means that no folder was chosen, and the path already in the box is
            // kept.
            if (!p.isEmpty())
                e->setText(p);
        });
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(e);
        l->addWidget(b);
        return w;
    };
    ui::linha(g3, 0, {{QStringLiteral("Observações Padrão:"), c.memo(QStringLiteral("OBS"), 1000), 3}});
    // The blank entry is for accounts that exchange no files with a bank.
    ui::linha(g3, 1, {{QStringLiteral("CNAB (Remessa e Retorno):"), c.opcao(QStringLiteral("CNAB"), {QString(), QStringLiteral("240"), QStringLiteral("400")})},
                      {QStringLiteral("Nº da Remessa"), c.inteiro(QStringLiteral("NUMREMESSAGERAL"))}});
    ui::linha(g3, 2, {{QStringLiteral("Código de Transmissão para Remessa:"), t("CODTRANS", 30), 3}});
    ui::linha(g3, 3, {{QStringLiteral("Diretório Remessa:"), pasta("DIRREMESSA", "bt_dirremessa"), 3}});
    ui::linha(g3, 4, {{QStringLiteral("Diretório Retorno:"), pasta("DIRRETORNO", "bt_dirretorno"), 3}});
    abas->addTab(outras, QStringLiteral("Outras Informações"));

    auto* edicao = new QVBoxLayout;
    edicao->addLayout(topo);
    // The stretch of 1 gives the spare height to the tabs, while the identification rows keep
    // their own height.
    edicao->addWidget(abas, 1);

    // The callbacks ask DM for the company each time they run, so listing and saving follow the
    // company current at that moment and not the one the form was opened with.
    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return contas(DM->Database, DM->empresa(), colunas); };
    ed.acoes.novo = [](db::Record& r) {
        r.setValue(QStringLiteral("PROTESTO"), QStringLiteral("N"));
        return true;
    };
    // an account without a name is not saved, without a word
    ed.acoes.confere = [this] { return !campos().le(QStringLiteral("NOME")).toString().trimmed().isEmpty(); };
    // Charges out of range are refused here, by the db::Error of grava_conta, and not by the
    // silent name check above.
    ed.acoes.grava = [](db::Record& r) { grava_conta(DM->Database, r, DM->empresa()); };
    // Asked without looking at the account's uses: they are checked after the answer, by
    // exclui_conta, in the same unit as the delete.
    ed.acoes.pergunta = [](int) -> std::optional<QString> { return QStringLiteral("Deseja excluir o registro selecionado?"); };
    ed.acoes.exclui = [](db::Record& r) { exclui_conta(DM->Database, r); };
    ed.focoAoEditar(nome, nome);
    monta(edicao, 260);
    resize(1000, 560);
}

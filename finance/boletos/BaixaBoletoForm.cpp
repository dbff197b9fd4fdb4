/*
 * Shows the boletos marked for settlement in a read-only list with their total, and settles them
 * together once the user confirms an account and a date. The constructor takes the rows already
 * read, keeps each receivable's id in ids_ and adds up the values. confirmar then checks the
 * account and the date, asks the user, works out the account again and hands the ids to
 * boletos::liquida_manual. Nothing is written before that call. The dialog closes as accepted only
 * when it returns without an error.
 */
#include "finance/boletos/BaixaBoletoForm.h"

#include "core/documentos/linhas.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/sessao.h"
#include "finance/contas/contas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Grade.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QLocale kBrBaixa(QLocale::Portuguese, QLocale::Brazil);
// The locale is fixed to Brazilian Portuguese, so the text doesn't follow the machine's settings:
// 123456 cents gives "R$ 1.234,56".
QString rs_baixa(money::Centavos c) { return QStringLiteral("R$ ") + kBrBaixa.toString(c.reais(), 'f', 2); }
} // namespace

// Each row must carry IDCONTAREC, VALOR, NOSSONUMERO and CLI_NOME, because a missing key reads as
// an invalid QVariant and not as an error. The session is copied into sessao_, so the caller's
// object need not outlive the dialog. The widgets are children of the dialog, and Qt deletes them
// with it.
TBaixaBoletoForm::TBaixaBoletoForm(const std::vector<QVariantMap>& linhas, int idconta, const boletos::Sessao& sessao,
                                   QWidget* parent)
    : QDialog(parent), sessao_(sessao)
{
    setObjectName(QStringLiteral("BaixaBoletoForm"));
    setWindowTitle(QStringLiteral("Baixa de Boletos"));
    auto* v = new QVBoxLayout(this);
    auto* legenda = new QLabel(QStringLiteral("Boletos a serem liquidados (%1)").arg(linhas.size()), this);
    legenda->setObjectName(QStringLiteral("lb_boletos"));
    v->addWidget(legenda);
    grade_ = new QTableWidget(0, 4, this);
    grade_->setObjectName(QStringLiteral("grade_boletos"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("Cod"), QStringLiteral("Nosso Número"), QStringLiteral("Valor"), QStringLiteral("Cliente")});
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setStretchLastSection(true);
    ui::figuras_inteiras(grade_, {2});
    money::Centavos total;
    for (const QVariantMap& l : linhas) {
        const int r = grade_->rowCount();
        grade_->insertRow(r);
        const int id = l.value(QStringLiteral("IDCONTAREC")).toInt();
        // Filled here and nowhere else, in the order of the grid, so confirmar settles exactly the
        // rows shown.
        ids_.push_back(id);
        const money::Centavos valor = documentos::decimal(l.value(QStringLiteral("VALOR"))).centavos();
        total += valor;
        grade_->setItem(r, 0, new QTableWidgetItem(QString::number(id)));
        grade_->setItem(r, 1, new QTableWidgetItem(l.value(QStringLiteral("NOSSONUMERO")).toString()));
        auto* item = new QTableWidgetItem(rs_baixa(valor));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade_->setItem(r, 2, item);
        grade_->setItem(r, 3, new QTableWidgetItem(l.value(QStringLiteral("CLI_NOME")).toString()));
    }
    v->addWidget(grade_, 1);

    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("cb_conta"));
    // The account's id travels as the item's user data. findData below and currentData in
    // confirmar depend on it, while the name is only for display.
    for (const auto& [id, nome] : contas_da_empresa(DM->Database, DM->empresa()))
        conta_->addItem(nome, id);
    // without the cash-accounts right, the settings' default account, whatever the list shows
    const bool podeEscolher = !negado(direitos::FIN_MOV_PERMCAIXAS);
    // findData gives -1 when the account isn't in the company's list. The box then shows no
    // selection, and confirmar stops at its first check.
    conta_->setCurrentIndex(conta_->findData(boletos::conta_liquidacao(idconta, podeEscolher, config::conta_padrao_fat())));
    conta_->setEnabled(podeEscolher);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("ed_data"));
    data_->setDate(QDate::currentDate());
    ui::MoneyEdit* totalEd = ui::caixa_de_soma(this, QStringLiteral("ed_total"), QStringLiteral("R$ "));
    totalEd->setExato(money::Decimal::de_centavos(total));
    auto* confirmar = ui::botao(this, QStringLiteral("bt_confirmar"), QStringLiteral("Confirmar Faturamento"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Conta:"), this));
    rodape->addWidget(conta_, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Data da Baixa:"), this));
    rodape->addWidget(data_);
    rodape->addWidget(new QLabel(QStringLiteral("Valor Total dos Boletos:"), this));
    rodape->addWidget(totalEd);
    v->addLayout(rodape);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(fechar);
    v->addLayout(botoes);
    resize(760, 460);
    connect(confirmar, &QPushButton::clicked, this, &TBaixaBoletoForm::confirmar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TBaixaBoletoForm::confirmar()
{
    // Must come before currentData is read: with nothing selected it would convert to account 0.
    if (conta_->currentIndex() < 0) {
        ui::aviso(QStringLiteral("Escolha a conta para o faturamento."));
        return;
    }
    if (!data_->confere() || !data_->date().isValid())
        return;
    // Any answer but Yes returns before the database is touched and leaves the dialog open.
    if (ui::show({QStringLiteral("Confirma o faturamento dos boletos selecionados?\rCom isso as contas a receber pertencentes aos "
                                 "boletos serão também faturadas.\r\rConta p/ Faturamento: ")
                      + conta_->currentText(),
                  QStringLiteral("Faturamento"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    // the right is checked again here, not only by the disabled box
    const int idconta = boletos::conta_liquidacao(conta_->currentData().toInt(), !negado(direitos::FIN_MOV_PERMCAIXAS),
                                                  config::conta_padrao_fat());
    // Either exception shows its message and returns without accept, so the dialog stays open with
    // the same ids, account and date for another try. The settlement date and the current moment
    // are separate arguments and may differ.
    try {
        boletos::liquida_manual(DM->Database, ids_, idconta, data_->date(), QDateTime::currentDateTime(), sessao_);
    } catch (const boleto::Erro& e) {
        ui::erro(e.mensagem());
        return;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(QStringLiteral("Boletos liquidados com sucesso."), QStringLiteral("SUCESSO"));
    accept();
}

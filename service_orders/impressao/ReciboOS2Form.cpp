/*
 * Lets the operator adjust the texts of a service order's receipt and then previews it with the
 * order's lines. The constructor fills the fields from the order and from the city and issuer kept
 * in parametros.ini; from then on the fields themselves are the state, and recibo() collects them.
 * The amount drives its spelling in words, and gerar() checks that amount, reads the order again,
 * shows the preview and closes the dialog. Closing passes through done(), where city and issuer
 * are saved for the next receipt.
 */
#include "service_orders/impressao/ReciboOS2Form.h"

#include "core/DM.h"
#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/money/Decimal.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString parametros() { return arquivo_programa(QStringLiteral("parametros.ini")); }

} // namespace

// The order is copied, so the dialog does not depend on the caller's object. Its fields supply the
// starting texts, but gerar() later uses just its IDORDEM.
TReciboOS2Form::TReciboOS2Form(const osimp::Ordem& ordem, const QString& titulo, QWidget* parent) : QDialog(parent), ordem_(ordem)
{
    setObjectName(QStringLiteral("ReciboOS2Form"));
    setWindowTitle(QStringLiteral("Recibo de Ordem de Serviço"));
    const QString ini = parametros();
    const osimp::Recibo r = osimp::recibo_inicial(ordem, titulo, ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("cidade")),
                                                  ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("emitente")),
                                                  QDate::currentDate());
    // QLineEdit cuts a text longer than its maximum when the limit is set, so a starting value
    // over the limit is shortened too. A limit not given is 200 characters.
    auto edit = [this](const char* nome, const QString& texto, int max = 200) {
        auto* e = new QLineEdit(texto, this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(max);
        return e;
    };
    pagador_ = edit("sEdit1", r.pagador);
    valor_ = edit("ed_valor", r.valor, 30);
    extenso_ = edit("sEdit3", r.extenso);
    extenso2_ = edit("sEdit4", r.extenso2);
    correspondente_ = edit("sEdit5", r.correspondente);
    cidade_ = edit("sEdit6", r.cidade, 60);
    dia_ = edit("sEdit7", r.dia, 2);
    mes_ = edit("sEdit8", r.mes, 20);
    ano_ = edit("sEdit9", r.ano, 4);
    titulo_ = edit("sEdit11", r.titulo, 100);
    emitente_ = edit("sEdit10", r.emitente, 100);
    // the words follow every change of the amount, typed or pasted
    connect(valor_, &QLineEdit::textChanged, this, [this] { refazExtenso(); });

    auto* g = new QGridLayout;
    int row = 0;
    // Both the grid and the row counter are shared by reference; the counter moves on with each
    // call, so the order of the calls is the order on screen.
    auto linha = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, this), row, 0);
        g->addWidget(w, row++, 1, 1, 3);
    };
    linha(QStringLiteral("Título:"), titulo_);
    linha(QStringLiteral("Recebi(emos) do Sr(a):"), pagador_);
    linha(QStringLiteral("a quantia de:"), valor_);
    linha(QString(), extenso_);
    linha(QString(), extenso2_);
    linha(QStringLiteral("Correspondente a:"), correspondente_);
    auto* data = new QHBoxLayout;
    for (auto [rot, w] : {std::pair{QStringLiteral("Cidade"), cidade_}, std::pair{QStringLiteral("dia"), dia_},
                          std::pair{QStringLiteral("mês (por extenso)"), mes_}, std::pair{QStringLiteral("ano"), ano_}}) {
        auto* c = new QVBoxLayout;
        c->addWidget(new QLabel(rot, this));
        c->addWidget(w);
        // The city takes three shares of the width against one for each date part.
        data->addLayout(c, w == cidade_ ? 3 : 1);
    }
    g->addLayout(data, row++, 0, 1, 4);
    linha(QStringLiteral("Emitente:"), emitente_);
    auto* botoes = new QHBoxLayout;
    auto* btGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btGerar->setObjectName(QStringLiteral("bt_gerar"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    fechar->setObjectName(QStringLiteral("bt_fechar"));
    botoes->addStretch();
    botoes->addWidget(btGerar);
    botoes->addWidget(fechar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(botoes);
    resize(640, sizeHint().height());
    connect(btGerar, &QPushButton::clicked, this, [this] { gerar(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// An amount that cannot be read, such as one half typed, is spelled as zero instead of leaving old
// words behind. Words corrected by hand are overwritten at the next change of the amount; the
// second line of words is left alone.
void TReciboOS2Form::refazExtenso()
{
    const auto v = money::Decimal::le(valor_->text());
    extenso_->setText(valor_extenso(v ? v->centavos().reais() : 0));
}

osimp::Recibo TReciboOS2Form::recibo() const
{
    osimp::Recibo r;
    r.pagador = pagador_->text();
    r.valor = valor_->text();
    const auto v = money::Decimal::le(valor_->text());
    // The typed text and the numeric amount travel side by side. An empty or unreadable text gives
    // 0; gerar() stops the unreadable one before it gets here, so from there 0 stands for an empty
    // field or a typed zero.
    r.quantia = v ? documentos::coluna(*v) : QVariant(0);
    r.extenso = extenso_->text();
    r.extenso2 = extenso2_->text();
    r.correspondente = correspondente_->text();
    r.cidade = cidade_->text();
    r.dia = dia_->text();
    r.mes = mes_->text();
    r.ano = ano_->text();
    r.titulo = titulo_->text();
    r.emitente = emitente_->text();
    return r;
}

// An empty amount passes the check and an unreadable one does not: the field is then focused and
// selected for retyping, with the dialog still open. After a database error or for an order no
// longer found the dialog also stays open, keeping what was typed.
void TReciboOS2Form::gerar()
{
    // an amount that cannot be read would print a receipt without its "a quantia de" line
    if (!valor_->text().trimmed().isEmpty() && !money::Decimal::le(valor_->text())) {
        ui::mensagem(QStringLiteral("Valor inválido em \"Valor\": informe um valor em reais."), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        valor_->setFocus();
        valor_->selectAll();
        return;
    }
    try {
        // the order and its lines as they are now
        const auto o = osimp::le_ordem(DM->Database, DM->empresa(), ordem_.ordem.value(QStringLiteral("IDORDEM")));
        if (!o)
            return;
        const osimp::Config c = osimp::Config::atual(DM->Database, DM->empresa());
        const QString logo = c.s(QStringLiteral("LOGOREL"));
        const QImage img = !logo.isEmpty() && QFile::exists(logo) ? QImage(logo) : QImage();
        // Order lines come from the fresh reading, while the receipt's texts come from the fields,
        // so an edit by the operator wins over the database.
        report::PreviewDialog d(osimp::recibo(*o, c, recibo(), img), this);
        ui::execDialog(d);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // Reached once the preview is closed; accept() then leads to done(), which saves city and
    // issuer.
    accept();
}

// QDialog routes both accept() and reject() through here, so the two values are saved after
// "Fechar Janela" as well as after a printed receipt. They are written before the base class ends
// the dialog.
void TReciboOS2Form::done(int r)
{
    const QString ini = parametros();
    ini::IniFile::setValue(ini, QStringLiteral("recibo"), QStringLiteral("cidade"), cidade_->text());
    ini::IniFile::setValue(ini, QStringLiteral("recibo"), QStringLiteral("emitente"), emitente_->text());
    QDialog::done(r);
}

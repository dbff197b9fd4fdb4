/*
 * Edits the seller and price-table flags of a client row that belongs to the caller, writing
 * accepted changes straight into that row. The constructor loads the widgets from the row, poe()
 * carries changes back and mostraVendedor() redraws the seller boxes, so the row, not the widgets,
 * holds the state. A seller comes in as a typed code, which confirmaVendedor() checks against the
 * database, or from the employee lookup through recebe_funcionario(). done() settles a code still
 * pending at closing time. OK and Escape both keep what was already written.
 */
#include "registries/clientes/CliParForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/ui/Campos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"
#include "registries/funcionarios/funcionarios.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TCliParForm::TCliParForm(db::Record& cliente, QWidget* parent) : QDialog(parent), cliente_(cliente)
{
    setObjectName(QStringLiteral("CliParForm"));
    setWindowTitle(QStringLiteral("Parâmetros do Cliente"));

    auto* mobile = new QGroupBox(QStringLiteral("Mobile"), this);
    idVendedor_ = new QLineEdit(mobile);
    idVendedor_->setObjectName(QStringLiteral("IDVENDEDOR"));
    // Nine digits fit in a 32-bit int, so toInt() on a typed code cannot overflow.
    idVendedor_->setValidator(new QIntValidator(0, 999999999, idVendedor_));
    idVendedor_->setMaximumWidth(80);
    auto* busca = new QToolButton(mobile);
    busca->setObjectName(QStringLiteral("bt_buscavendedor"));
    busca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    busca->setToolTip(QStringLiteral("Localizar"));
    nomeVendedor_ = new QLineEdit(mobile);
    nomeVendedor_->setObjectName(QStringLiteral("NOMEVENDEDOR"));
    nomeVendedor_->setReadOnly(true);
    nomeVendedor_->setFocusPolicy(Qt::NoFocus);

    auto* tabelas = new QGroupBox(QStringLiteral("Tabelas de Preço"), mobile);
    auto* tl = new QHBoxLayout(tabelas);
    for (int i = 0; i < 3; ++i) {
        tabela_[i] = new QCheckBox(config::nome_tabela_preco(i + 1), tabelas);
        tabela_[i]->setObjectName(QStringLiteral("TABPRECO%1").arg(i + 1));
        // The object name doubles as the column name, TABPRECO1 to TABPRECO3. The state is set
        // before toggled is connected, so loading writes nothing back; a null or any value other
        // than S shows as unticked and stays in the row until the box is toggled.
        tabela_[i]->setChecked(cliente_.value(tabela_[i]->objectName()).toString() == QLatin1String("S"));
        tl->addWidget(tabela_[i]);
        connect(tabela_[i], &QCheckBox::toggled, this, [this, i](bool marcado) {
            poe(tabela_[i]->objectName(), marcado ? QStringLiteral("S") : QStringLiteral("N"));
        });
    }
    tl->addStretch(1);
    // The setting is compared by its full text; any other wording leaves all three boxes visible.
    // A hidden box keeps its row value.
    const QString qtde = config::qtde_tabelas_preco();
    if (qtde == QStringLiteral("Trabalhar com 01 tabela de preço")) {
        tabela_[1]->hide();
        tabela_[2]->hide();
    } else if (qtde == QStringLiteral("Trabalhar com 02 tabelas de preço")) {
        tabela_[2]->hide();
    }

    auto* g = new QGridLayout(mobile);
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), mobile), 0, 0);
    g->addWidget(idVendedor_, 0, 1);
    g->addWidget(busca, 0, 2);
    g->addWidget(nomeVendedor_, 0, 3);
    g->addWidget(tabelas, 1, 0, 1, 4);
    g->setColumnStretch(3, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ok);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(mobile);
    todo->addLayout(botoes);
    resize(480, 170);

    mostraVendedor();
    // Enter in the seller code checks it before moving on
    auto* teclado = new ui::Teclado(this, {}, [this] { reject(); });
    teclado->aoEnter(idVendedor_, [this] { return confirmaVendedor(); });
    connect(busca, &QToolButton::clicked, this, [this] { busca_funcionario(this, 1, true, QString(), this); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
}

void TCliParForm::mostraVendedor()
{
    const QVariant id = cliente_.value(QStringLiteral("IDVENDEDOR"));
    idVendedor_->setText(id.isNull() || !id.isValid() ? QString() : id.toString());
    nomeVendedor_->setText(cliente_.value(QStringLiteral("NOMEVENDEDOR")).toString());
}

// An equal value is not written, so confirming the same seller again leaves the row untouched.
void TCliParForm::poe(const QString& coluna, const QVariant& v)
{
    if (!ui::Campos::mesmoValor(v, cliente_.value(coluna)))
        cliente_.setValue(coluna, v);
}

// The query runs before any write for a typed code, so a database error returns false with the row
// and the typed text unchanged.
bool TCliParForm::confirmaVendedor()
{
    const QString texto = idVendedor_->text().trimmed();
    if (texto.isEmpty()) {
        poe(QStringLiteral("IDVENDEDOR"), QVariant());
        poe(QStringLiteral("NOMEVENDEDOR"), QVariant());
        nomeVendedor_->clear();
        // The seller is already cleared when the lookup opens, so closing it without a choice
        // leaves the client with none.
        busca_funcionario(this, 1, true, QString(), this);
        return true;
    }
    std::optional<QString> nome;
    try {
        nome = nome_vendedor(DM->Database, DM->empresa(), texto.toInt());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    }
    if (!nome) {
        // an id that names no seller of the company is never kept
        ui::aviso(QStringLiteral("Vendedor não localizado!"));
        // Puts the stored code back: with 12 stored and 99 typed, the box returns to 12, selected
        // for overtyping.
        mostraVendedor();
        idVendedor_->setFocus();
        idVendedor_->selectAll();
        return false;
    }
    // Stored as a number, so 007 typed becomes 7 in the row and, after the redraw, in the box.
    poe(QStringLiteral("IDVENDEDOR"), texto.toInt());
    poe(QStringLiteral("NOMEVENDEDOR"), *nome);
    mostraVendedor();
    return true;
}

void TCliParForm::recebe_funcionario(int idfuncionario, const QString& nome, int)
{
    poe(QStringLiteral("IDVENDEDOR"), idfuncionario);
    poe(QStringLiteral("NOMEVENDEDOR"), nome);
    mostraVendedor();
}

// accept() and reject() both end here, so neither way out skips the check; returning without
// QDialog::done() keeps the dialog open.
void TCliParForm::done(int r)
{
    // a code typed without Enter is checked before the dialog closes
    const QVariant id = cliente_.value(QStringLiteral("IDVENDEDOR"));
    const QString guardado = id.isNull() || !id.isValid() ? QString() : id.toString();
    const QString texto = idVendedor_->text().trimmed();
    if (texto != guardado && !texto.isEmpty() && !confirmaVendedor())
        return;
    // An emptied box is handled here because confirmaVendedor() would open the lookup during
    // closing.
    if (texto.isEmpty() && !guardado.isEmpty()) {
        poe(QStringLiteral("IDVENDEDOR"), QVariant());
        poe(QStringLiteral("NOMEVENDEDOR"), QVariant());
    }
    idVendedor_->setFocus();
    QDialog::done(r);
}

void abre_parametros_cliente(db::Record& cliente, QWidget* parent)
{
    TCliParForm f(cliente, parent);
    ui::execDialog(f);
}

/*
 * Lists the companies in a grid and runs the add, change, delete and SQL actions over one
 * connection owned by the window. The first show opens that connection and fills the list. Actions
 * that may have changed data end in atualiza, which reads the table again and puts the selection
 * back by id. The row to change or delete comes from idAtual, where 0 stops the action.
 */
#include "firmadmin/PrincipalForm.h"

#include "core/conexao/conexao.h"
#include "core/ferramentas/SQLForm.h"
#include "firmadmin/CadForm.h"
#include "firmadmin/empresas.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace firmadmin {

TPrincipalForm::TPrincipalForm(const QString& configIni, QWidget* parent) : QWidget(parent), configIni_(configIni)
{
    setObjectName(QStringLiteral("PrincipalForm"));
    setWindowTitle(QStringLiteral("Gerenciamento de Empresas"));

    auto* titulo = new QLabel(QStringLiteral("Lista de Empresas"), this);
    titulo->setObjectName(QStringLiteral("sLabel1"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);

    grade_ = new ui::Grade({{QStringLiteral("IDEMPRESA"), QStringLiteral("Código"), 70, Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 380},
                            {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 160}},
                           this);
    grade_->setObjectName(QStringLiteral("DBAdvGrid1"));
    // The rows keep the order of the query, by IDEMPRESA.
    grade_->setOrdenavel(false);
    grade_->setCampoDigitacao(QStringLiteral("RAZAO"));

    auto* cadastrar = ui::botao(this, QStringLiteral("sBitBtn2"), QStringLiteral("Cadastrar"));
    auto* alterar = ui::botao(this, QStringLiteral("sBitBtn3"), QStringLiteral("Alterar"));
    auto* excluir = ui::botao(this, QStringLiteral("sBitBtn4"), QStringLiteral("Excluir"));
    auto* fechar = ui::botao(this, QStringLiteral("sBitBtn1"), QStringLiteral("Fechar"));
    auto* outros = new QToolButton(this);
    outros->setObjectName(QStringLiteral("sSpeedButton1"));
    outros->setText(QStringLiteral("Outros"));
    outros->setPopupMode(QToolButton::InstantPopup);
    outros->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // setMenu does not take ownership, so the menu is made a child of the button that shows it.
    auto* menu = new QMenu(outros);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // A disabled entry serves as the menu's heading.
    menu->addAction(QStringLiteral(":: Outros"))->setEnabled(false);
    QAction* sql = menu->addAction(QStringLiteral("Comandos SQL"));
    sql->setObjectName(QStringLiteral("ComandosSQL1"));
    outros->setMenu(menu);
    outros->setMinimumSize(cadastrar->sizeHint());
    // reached by Tab as the buttons beside it are, in the order they are laid out
    outros->setFocusPolicy(cadastrar->focusPolicy());
    // Tab order follows creation by default, and fechar was created before outros. These two calls
    // give excluir, outros, fechar.
    QWidget::setTabOrder(excluir, outros);
    QWidget::setTabOrder(outros, fechar);

    auto* botoes = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{cadastrar, alterar, excluir, outros})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addWidget(grade_, 1);
    l->addLayout(botoes);
    setFixedSize(673, 343);

    connect(cadastrar, &QPushButton::clicked, this, &TPrincipalForm::cadastrar);
    connect(alterar, &QPushButton::clicked, this, &TPrincipalForm::alterar);
    connect(excluir, &QPushButton::clicked, this, &TPrincipalForm::excluir);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(sql, &QAction::triggered, this, &TPrincipalForm::comandosSql);
    connect(grade_, &QAbstractItemView::doubleClicked, this, &TPrincipalForm::alterar);
}

void TPrincipalForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Show events come again each time a hidden window reappears. The flag is set before
    // connecting because an error box may run its own event loop, and a show event arriving then
    // must not start a second attempt.
    if (!conectou_) {
        conectou_ = true;
        conecta();
    }
}

void TPrincipalForm::conecta()
{
    try {
        // A failed connection skips both the signal and the list. An error while reading the list
        // ends in the same message, but by then conectado has already been emitted.
        Database.connect(parametros_conexao(configIni_));
        Q_EMIT conectado();
        atualiza();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TPrincipalForm::atualiza()
{
    // Taken before setLinhas replaces the rows, since afterwards the index may point at another
    // company.
    const int atual = idAtual();
    grade_->setLinhas(Database.connected() ? empresas(Database) : std::vector<QVariantMap>{});
    // Matching by id keeps the selection when rows shift. If the company is gone, nothing matches
    // and the grid's own choice stands.
    for (int i = 0; i < grade_->linhas(); ++i)
        if (grade_->linha(i).value(QStringLiteral("IDEMPRESA")).toInt() == atual)
            grade_->setLinhaAtual(i);
}

int TPrincipalForm::idAtual() const
{
    const int i = grade_->linhaAtual();
    // Covers both no current row and an index beyond the list, so callers need to test only for 0.
    return i < 0 || i >= grade_->linhas() ? 0 : grade_->linha(i).value(QStringLiteral("IDEMPRESA")).toInt();
}

void TPrincipalForm::edita(db::Record& empresa, const QString& tipo)
{
    TCadForm f(Database, empresa, this);
    f.tipo = tipo;
    if (ui::execDialog(f) != QDialog::Accepted)
        return;
    // For a new company the id exists only after the save. With company 3 selected and company 8
    // just added, atualiza selects 3 again and the loop below then moves to 8.
    const int id = empresa.id().toInt();
    atualiza();
    for (int i = 0; i < grade_->linhas(); ++i)
        if (grade_->linha(i).value(QStringLiteral("IDEMPRESA")).toInt() == id)
            grade_->setLinhaAtual(i);
}

void TPrincipalForm::cadastrar()
{
    // This press only retries the connection; the user presses again to open the form.
    if (!Database.connected())
        return conecta();
    db::Record empresa = registro_empresa(Database);
    edita(empresa, QStringLiteral("cad"));
}

void TPrincipalForm::alterar()
{
    const int id = idAtual();
    if (id == 0)
        return;
    db::Record empresa = registro_empresa(Database);
    try {
        // False means the row is no longer there, for instance deleted at another terminal.
        // Throwing sends it down the same path as a database error: message, then a fresh list
        // without that row.
        if (!empresa.load(id))
            throw db::Error(QStringLiteral("Registro não localizado!"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        atualiza();
        return;
    }
    edita(empresa, QString());
}

void TPrincipalForm::excluir()
{
    const int id = idAtual();
    if (id == 0)
        return;
    const QString razao = grade_->linha(grade_->linhaAtual()).value(QStringLiteral("RAZAO")).toString();
    if (ui::show({QStringLiteral("Deseja excluir a empresa selecionada?\n") + razao, QStringLiteral("Excluir"), ui::Icon::Warning,
                  ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        exclui_empresa(Database, id);
    } catch (const db::Error& e) {
        // No return here: the list is read again after a failure too, so it shows what the table
        // really holds.
        ui::erro(e.message());
    }
    atualiza();
}

void TPrincipalForm::comandosSql()
{
    if (!Database.connected())
        return conecta();
    TSQLForm f(Database, this);
    ui::execDialog(f);
    // Runs whatever the dialog returned, since a command executed there may have changed the
    // companies.
    atualiza();
}

} // namespace firmadmin

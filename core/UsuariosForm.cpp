#include "core/UsuariosForm.h"

#include "core/DM.h"
#include "core/senhas.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kAdmin = 1;

// Login and password boxes turn typing into upper case.
void maiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}
} // namespace

TUsuariosForm::TUsuariosForm(QWidget* parent) : ui::EditorLista(parent)
{
    setObjectName(QStringLiteral("UsuariosForm"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    resize(760, 420);

    grade_ = new QTableWidget(0, 2, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("Login"), QStringLiteral("Ultimo Acesso")});
    grade_->horizontalHeader()->setStretchLastSection(true);
    grade_->verticalHeader()->hide();
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setFixedWidth(330);

    auto edit = [this](const char* nome, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(max);
        return e;
    };
    login_ = edit("LOGIN", 20);
    senha_ = edit("SENHA", 20);
    senha_->setEchoMode(QLineEdit::Password);
    maiusculas(login_);
    maiusculas(senha_);
    dica_ = edit("DICA", 50);
    perfil_ = new QComboBox(this);
    perfil_->setObjectName(QStringLiteral("PERFILACESSO"));
    restringe_ = new QCheckBox(QStringLiteral("Limitar a uma empresa"), this);
    restringe_->setObjectName(QStringLiteral("RESTRINGEEMPR"));
    empresa_ = new QComboBox(this);
    empresa_->setObjectName(QStringLiteral("EMPRESA"));
    idFunc_ = edit("IDFUNC", 10);
    funcionario_ = edit("FUNCIONARIO", 100);
    funcionario_->setReadOnly(true);
    // the employee registry has not been built yet
    for (QLineEdit* e : {idFunc_, funcionario_})
        e->setToolTip(QStringLiteral("Disponível em breve"));
    connect(restringe_, &QCheckBox::clicked, this, &TUsuariosForm::ajustaEmpresa);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), login_);
    form->addRow(QStringLiteral("Senha"), senha_);
    form->addRow(QStringLiteral("Dica de Senha"), dica_);
    form->addRow(QStringLiteral("Perfil de Acesso"), perfil_);
    form->addRow(QString(), restringe_);
    form->addRow(QStringLiteral("Empresa"), empresa_);
    auto* func = new QHBoxLayout;
    func->addWidget(idFunc_, 1);
    func->addWidget(funcionario_, 4);
    form->addRow(QStringLiteral("Funcionário"), func);

    connect(grade_, &QTableWidget::currentCellChanged, this, [this] { if (!emEdicao()) mostraAtual(); });
    connect(grade_, &QTableWidget::cellDoubleClicked, this, [this] { alterar(); });

    monta(grade_, form);

    db::Query emp(DM->Database, QStringLiteral("select idempresa, razao from empresa order by idempresa"));
    emp.open();
    while (!emp.eof()) {
        empresa_->addItem(emp.value(1).toString(), emp.value(0));
        emp.next();
    }
    db::Query perf(DM->Database, QStringLiteral("select descricao from nivelacesso order by descricao"));
    perf.open();
    while (!perf.eof()) {
        perfil_->addItem(perf.value(0).toString());
        perf.next();
    }
    carrega();
    modoEdicao(false);
}

void TUsuariosForm::carrega(const QVariant& manter)
{
    const QVariant alvo = manter.isValid() ? manter : idAtual();
    grade_->setRowCount(0);
    db::Query q(DM->Database, QStringLiteral("select idusuario, login, ultimoacesso from usuarios order by login"));
    q.open();
    int linha = 0, escolhida = 0;
    while (!q.eof()) {
        grade_->insertRow(linha);
        auto* l = new QTableWidgetItem(q.value(1).toString());
        l->setData(Qt::UserRole, q.value(0));
        grade_->setItem(linha, 0, l);
        grade_->setItem(linha, 1, new QTableWidgetItem(q.value(2).toString()));
        if (q.value(0) == alvo)
            escolhida = linha;
        ++linha;
        q.next();
    }
    if (linha)
        grade_->setCurrentCell(escolhida, 0);
    mostraAtual();
}

QVariant TUsuariosForm::idAtual() const
{
    const int r = grade_->currentRow();
    const QTableWidgetItem* it = r >= 0 ? grade_->item(r, 0) : nullptr;
    return it ? it->data(Qt::UserRole) : QVariant();
}

void TUsuariosForm::mostraAtual()
{
    db::Record r = DM->registro(QStringLiteral("USUARIOS"));
    const bool achou = idAtual().isValid() && r.load(idAtual());
    login_->setText(achou ? r.value(QStringLiteral("LOGIN")).toString() : QString());
    senha_->clear();
    dica_->setText(achou ? r.value(QStringLiteral("DICA")).toString() : QString());
    perfil_->setCurrentIndex(perfil_->findText(achou ? r.value(QStringLiteral("PERFILACESSO")).toString() : QString()));
    restringe_->setChecked(achou && r.value(QStringLiteral("RESTRINGEEMPR")).toInt() == 1);
    empresa_->setCurrentIndex(achou ? empresa_->findData(r.value(QStringLiteral("EMPRESA"))) : -1);
    idFunc_->setText(achou ? r.value(QStringLiteral("IDFUNC")).toString() : QString());
    funcionario_->setText(achou ? r.value(QStringLiteral("FUNCIONARIO")).toString() : QString());
}

void TUsuariosForm::habilitaEdicao(bool edicao)
{
    const bool admin = edicao && editando_.toInt() == kAdmin;
    login_->setEnabled(edicao && !admin);
    restringe_->setEnabled(edicao && !admin);
    for (QWidget* w : std::initializer_list<QWidget*>{senha_, dica_, perfil_})
        w->setEnabled(edicao);
    idFunc_->setEnabled(false);
    funcionario_->setEnabled(false);
    ajustaEmpresa();
}

void TUsuariosForm::ajustaEmpresa()
{
    empresa_->setEnabled(emEdicao() && restringe_->isChecked() && editando_.toInt() != kAdmin);
}

void TUsuariosForm::cadastrar()
{
    editando_ = QVariant();
    grade_->clearSelection();
    login_->clear();
    senha_->clear();
    dica_->clear();
    perfil_->setCurrentIndex(-1);
    restringe_->setChecked(false); // new users may use any company
    empresa_->setCurrentIndex(-1);
    idFunc_->clear();
    funcionario_->clear();
    modoEdicao(true);
    login_->setFocus();
}

void TUsuariosForm::alterar()
{
    if (!idAtual().isValid())
        return;
    editando_ = idAtual();
    mostraAtual();
    modoEdicao(true);
    senha_->setFocus();
}

void TUsuariosForm::excluir()
{
    const QVariant id = idAtual();
    if (!id.isValid())
        return;
    if (id.toInt() == kAdmin) {
        ui::mensagem(QStringLiteral("Usuário ADMIN não pode ser excluido."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n") + grade_->item(grade_->currentRow(), 0)->text(),
                  QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        db::inSavepoint(DM->Database, [&] {
            db::execute(DM->Database, QStringLiteral("delete from meumenu where idusuario = :id"), {{QStringLiteral("id"), id}});
            db::execute(DM->Database, QStringLiteral("delete from usuarios where idusuario = :id"), {{QStringLiteral("id"), id}});
        });
        DM->Transaction().commitRetaining();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    carrega();
}

void TUsuariosForm::gravar()
{
    if (login_->text().trimmed().isEmpty())
        return;
    try {
        db::Record r = DM->registro(QStringLiteral("USUARIOS"));
        if (editando_.isValid())
            r.load(editando_);
        if (editando_.toInt() != kAdmin) {
            r.setValue(QStringLiteral("LOGIN"), login_->text().trimmed().toUpper());
            r.setValue(QStringLiteral("RESTRINGEEMPR"), restringe_->isChecked() ? 1 : 2);
            // unticking keeps the stored company
            if (restringe_->isChecked())
                r.setValue(QStringLiteral("EMPRESA"), empresa_->currentData());
        }
        if (!senha_->text().isEmpty())
            r.setValue(QStringLiteral("SENHA"), hash_senha(senha_->text()));
        r.setValue(QStringLiteral("DICA"), dica_->text());
        r.setValue(QStringLiteral("PERFILACESSO"), perfil_->currentText());
        const QVariant id = r.post();
        DM->Transaction().commitRetaining();
        modoEdicao(false);
        carrega(id);
    } catch (const db::Error& e) {
        DM->Transaction().rollbackRetaining();
        ui::erro(e.message());
    }
}

void TUsuariosForm::cancelar()
{
    modoEdicao(false);
    mostraAtual();
}

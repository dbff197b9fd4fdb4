#include "core/UsuariosForm.h"

#include "core/DM.h"
#include "core/usuarios.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableWidget>

namespace {
FuncionariosUsuarios& funcionarios()
{
    static FuncionariosUsuarios f;
    return f;
}
} // namespace

void define_funcionarios_usuarios(FuncionariosUsuarios f) { funcionarios() = std::move(f); }

TUsuariosForm::TUsuariosForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("USUARIOS")),
                      {{QStringLiteral("LOGIN"), QStringLiteral("Login")}, {QStringLiteral("ULTIMOACESSO"), QStringLiteral("Ultimo Acesso")}},
                      parent)
{
    setObjectName(QStringLiteral("UsuariosForm"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    resize(760, 420);
    editor().grade()->setObjectName(QStringLiteral("DBGrid1"));

    ui::Campos& c = campos();
    auto* login = c.texto(QStringLiteral("LOGIN"), 20);
    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("SENHA"));
    senha_->setMaxLength(20);
    senha_->setEchoMode(QLineEdit::Password);
    ui::naoGravada(senha_); // kept as its hash
    ui::maiusculas(login);
    ui::maiusculas(senha_);
    auto* dica = c.texto(QStringLiteral("DICA"), 50);
    auto* perfil = c.opcao(QStringLiteral("PERFILACESSO"), perfis(DM->Database));
    restringe_ = c.marca(QStringLiteral("RESTRINGEEMPR"), QStringLiteral("Limitar a uma empresa"), ui::Marca::UmDois);
    auto* empresa = c.chave(QStringLiteral("EMPRESA"));
    for (const EmpresaNome& e : empresas(DM->Database))
        empresa->addItem(e.razao, e.id);
    auto* idFunc = c.inteiro(QStringLiteral("IDFUNC"));
    auto* funcionario = c.texto(QStringLiteral("FUNCIONARIO"), 100);
    funcionario->setReadOnly(true);
    funcionario->setFocusPolicy(Qt::NoFocus);
    teclado()->aoEnter(idFunc, [this] { return this->funcionario(), true; });
    teclado()->aoSair(idFunc, [idFunc, funcionario] {
        if (idFunc->text().trimmed().isEmpty())
            funcionario->clear();
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), login);
    form->addRow(QStringLiteral("Senha"), senha_);
    form->addRow(QStringLiteral("Dica de Senha"), dica);
    form->addRow(QStringLiteral("Perfil de Acesso"), perfil);
    form->addRow(QString(), restringe_);
    form->addRow(QStringLiteral("Empresa"), empresa);
    auto* func = new QHBoxLayout;
    func->addWidget(idFunc, 1);
    func->addWidget(funcionario, 4);
    form->addRow(QStringLiteral("Funcionário"), func);

    ui::EditorLinhas& ed = editor();
    ed.focoAoEditar(login, senha_);
    ed.acoes.linhas = [](QStringList& colunas) { return usuarios(DM->Database, colunas); };
    ed.acoes.novo = [](db::Record& r) {
        inicia_usuario(r);
        return true;
    };
    ed.acoes.confere = [login] { return !login->text().trimmed().isEmpty(); };
    ed.acoes.grava = [this](db::Record& r) { grava_usuario(DM->Database, r, senha_->text()); };
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        if (editor().valor(linha, QStringLiteral("IDUSUARIO")).toInt() == kUsuarioAdmin) {
            ui::mensagem(QStringLiteral("Usuário ADMIN não pode ser excluido."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            return std::nullopt;
        }
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor().valor(linha, QStringLiteral("LOGIN")).toString();
    };
    ed.acoes.exclui = [](db::Record& r) { exclui_usuario(DM->Database, r.id().toInt()); };
    ed.acoes.estado = [this](bool edicao) {
        senha_->clear();
        habilita(edicao);
    };
    connect(restringe_, &QCheckBox::clicked, this, [this] { habilita(emEdicao()); });

    monta(form, 330);
}

void TUsuariosForm::habilita(bool edicao)
{
    const bool admin = edicao && !editor().registro().isNew() && editor().registro().id().toInt() == kUsuarioAdmin;
    senha_->setEnabled(edicao);
    campos().controle(QStringLiteral("LOGIN"))->setEnabled(edicao && !admin);
    restringe_->setEnabled(edicao && !admin);
    campos().controle(QStringLiteral("EMPRESA"))->setEnabled(edicao && restringe_->isChecked() && !admin);
    campos().controle(QStringLiteral("IDFUNC"))->setEnabled(edicao);
    campos().controle(QStringLiteral("FUNCIONARIO"))->setEnabled(edicao);
}

void TUsuariosForm::funcionario()
{
    auto* id = static_cast<QLineEdit*>(campos().controle(QStringLiteral("IDFUNC")));
    auto* nome = static_cast<QLineEdit*>(campos().controle(QStringLiteral("FUNCIONARIO")));
    nome->clear();
    const FuncionariosUsuarios& f = funcionarios();
    try {
        if (id->text().trimmed().isEmpty()) {
            int escolhido = 0;
            QString n;
            if (f.busca && f.busca(this, escolhido, n)) {
                id->setText(QString::number(escolhido));
                nome->setText(n);
            }
        } else if (f.nome) {
            if (const auto n = f.nome(id->text().trimmed().toInt()))
                nome->setText(*n);
        }
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

#include "registries/patrimonio/CadPatrimonioForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/comum/cadastros.h"
#include "registries/funcionarios/funcionarios.h"
#include "registries/patrimonio/patrimonio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::grupo;
using ui::linha;

TCadPatrimonioForm::TCadPatrimonioForm(int idferramenta, QWidget* parent)
    : ui::EditorRegistro(DM->registro(u"FERRAMENTAS"_s), parent)
{
    setObjectName(u"CadPatrimonioForm"_s);
    setWindowTitle(u"Cadastro de Patrimônio"_s);
    if (idferramenta == 0 || !registro_.load(idferramenta))
        inicia_patrimonio(registro_);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* dados = grupo(corpo, u"Dados do Patrimônio"_s, g);
    m.setPai(dados);
    auto* id = new QLineEdit(dados);
    id->setObjectName(u"IDFERRAMENTA"_s);
    id->setReadOnly(true);
    id->setFocusPolicy(Qt::NoFocus);
    id->setMaximumWidth(80);
    id->setText(registro_.id().toString());
    auto* cadastro = m.data(u"DATACAD"_s);
    cadastro->setEnabled(false);
    linha(g, 0, {{u"ID:"_s, id}, {u"Cadastro:"_s, cadastro}, {u"Status:"_s, m.opcao(u"STATUS"_s, {u"Ativo"_s, u"Inativo"_s})}});
    linha(g, 1, {{u"Código / Nº de Controle:"_s, m.texto(u"CODIGO"_s, 50)}, {u"Nº de Serie:"_s, m.texto(u"NSERIE"_s, 30), 3}});
    linha(g, 2, {{u"Descrição:"_s, descricao_ = m.texto(u"DESCRICAO"_s, 100), 5}});
    linha(g, 3, {{u"Qtde:"_s, m.valor(u"QTDE"_s)}, {u"Valor Total:"_s, m.valor(u"VALOR"_s)}});
    linha(g, 4, {{u"Localização Interna:"_s, m.opcao(u"LOCALIZAINT"_s, {}, true, 50)},
                 {u"Localização Externa:"_s, m.texto(u"LOCALIZAEXT"_s, 50), 3}});
    linha(g, 5, {{u"Centro de Custo / Departamento:"_s, m.opcao(u"DEPARTAMENTO"_s, {}, true, 50)}});
    v->addWidget(dados);

    auto* resp = grupo(corpo, u"Funcionário Responsável"_s, g);
    m.setPai(resp);
    idFunc_ = m.inteiro(u"IDFUNCIONARIO"_s);
    idFunc_->setMaximumWidth(80);
    func_ = m.texto(u"FUNCIONARIO"_s, 100);
    func_->setReadOnly(true);
    func_->setFocusPolicy(Qt::NoFocus);
    linha(g, 0, {{u"Código:"_s, idFunc_}, {u"Nome:"_s, func_}});
    v->addWidget(resp);

    auto* nota = grupo(corpo, u"Nota Fiscal de Compra"_s, g);
    m.setPai(nota);
    idForne_ = m.texto(u"IDFORNECEDOR"_s, 20);
    forne_ = m.texto(u"FORNECEDOR"_s, 150);
    for (QLineEdit* e : {idForne_, forne_})
        e->setReadOnly(true);
    forne_->setFocusPolicy(Qt::NoFocus);
    auto* localizar = ui::botao(nota, u"bt_localizar_forne"_s, u"Localizar"_s);
    linha(g, 0, {{u"Nota Fiscal:"_s, m.texto(u"NOTAFISCAL"_s, 20)}, {u"Série:"_s, m.texto(u"NFSERIE"_s, 10)}});
    linha(g, 1, {{u"Fornecedor:"_s, idForne_}, {QString(), forne_, 2}, {QString(), localizar}});
    v->addWidget(nota);

    auto* notas = grupo(corpo, u"Anotações Gerais"_s, g);
    m.setPai(notas);
    g->addWidget(m.memo(u"ANOTA"_s, 2000), 0, 0);
    v->addWidget(notas, 1);
    monta(corpo);
    resize(820, 600);

    const QStringList locais = descricoes_grupofin(DM->Database, DM->empresa(), u"LOCPR"_s);
    const QStringList deptos = descricoes_grupofin(DM->Database, DM->empresa(), u"CC"_s);
    static_cast<QComboBox*>(m.controle(u"LOCALIZAINT"_s))->addItems(locais);
    static_cast<QComboBox*>(m.controle(u"DEPARTAMENTO"_s))->addItems(deptos);
    m.poe(registro_);
    funcResolvido_ = idFunc_->text().trimmed();

    teclado_->aoEnter(idFunc_, [this] { return codigoFuncionario(); });
    teclado_->aoEnter(idForne_, [this] {
        busca_fornecedor(this, QString(), this);
        return true;
    });
    connect(localizar, &QPushButton::clicked, this, [this] { busca_fornecedor(this, QString(), this); });
}

// Enter in the employee code: an empty code opens the lookup; a code names its employee, or
// leaves the name empty and the focus where it is.
bool TCadPatrimonioForm::codigoFuncionario()
{
    func_->clear();
    if (idFunc_->text().trimmed().isEmpty()) {
        busca_funcionario(this, 0, false, QString(), this);
        return true;
    }
    try {
        const auto nome = nome_funcionario(DM->Database, DM->empresa(), idFunc_->text().trimmed().toInt());
        if (!nome)
            return false;
        func_->setText(*nome);
        funcResolvido_ = idFunc_->text().trimmed();
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), u"ERRO"_s, ui::Icon::Error);
        return false;
    }
    return true;
}

void TCadPatrimonioForm::recebe_fornecedor(const QString& cod, const QString& razao)
{
    idForne_->setText(cod);
    forne_->setText(razao);
}

void TCadPatrimonioForm::recebe_funcionario(int idfuncionario, const QString& nome, int)
{
    idFunc_->setText(QString::number(idfuncionario));
    func_->setText(nome);
    funcResolvido_ = idFunc_->text().trimmed();
}

bool TCadPatrimonioForm::confere()
{
    // an asset without a description is not saved, and nothing is said
    if (descricao_->text().trimmed().isEmpty())
        return false;
    // a code retyped without Enter names its own employee, never the one shown before
    const QString cod = idFunc_->text().trimmed();
    if (cod == funcResolvido_)
        return true;
    if (cod.isEmpty()) {
        func_->clear();
        funcResolvido_.clear();
        return true;
    }
    std::optional<QString> nome;
    try {
        nome = nome_funcionario(DM->Database, DM->empresa(), cod.toInt());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), u"ERRO"_s, ui::Icon::Error);
        return false;
    }
    if (!nome) {
        func_->clear();
        ui::mensagem(u"Funcionário não localizado."_s, u"ATENÇÃO"_s, ui::Icon::Warning);
        idFunc_->setFocus();
        idFunc_->selectAll();
        return false;
    }
    func_->setText(*nome);
    funcResolvido_ = cod;
    return true;
}

void TCadPatrimonioForm::salva(db::Record& f)
{
    grava_patrimonio(DM->Database, f, DM->empresa());
}

void TCadPatrimonioForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    campos_.controle(u"CODIGO"_s)->setFocus();
}

QVariant abre_cadastro_patrimonio(int idferramenta, QWidget* parent)
{
    TCadPatrimonioForm f(idferramenta, parent);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.ferramenta().id();
}

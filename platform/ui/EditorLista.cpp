#include "platform/ui/EditorLista.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

EditorLista::EditorLista(QWidget* parent) : QDialog(parent)
{
    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    btCadastrar = botao("bt_cadastrar", QStringLiteral("Cadastrar"));
    btAlterar = botao("bt_alterar", QStringLiteral("Alterar"));
    btExcluir = botao("bt_excluir", QStringLiteral("Excluir"));
    btGravar = botao("bt_gravar", QStringLiteral("Gravar"));
    btCancelar = botao("bt_cancelar", QStringLiteral("Cancelar"));
    connect(btCadastrar, &QPushButton::clicked, this, [this] { cadastrar(); });
    connect(btAlterar, &QPushButton::clicked, this, [this] { alterar(); });
    connect(btExcluir, &QPushButton::clicked, this, [this] { excluir(); });
    connect(btGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

void EditorLista::monta(QWidget* lista, QLayout* edicao)
{
    lista_ = lista;
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(lista);
    corpo->addLayout(edicao, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btCadastrar, btAlterar, btExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btGravar);
    botoes->addWidget(btCancelar);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo, 1);
    tudo->addLayout(botoes);
}

void EditorLista::modoEdicao(bool edicao)
{
    emEdicao_ = edicao;
    if (lista_)
        lista_->setEnabled(!edicao);
    btCadastrar->setEnabled(!edicao);
    btAlterar->setEnabled(!edicao);
    btExcluir->setEnabled(!edicao);
    btGravar->setEnabled(edicao);
    btCancelar->setEnabled(edicao);
    habilitaEdicao(edicao);
}

} // namespace ui

#include "core/NivelAcessoForm.h"

#include "core/DM.h"
#include "core/permissoes.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

TNivelAcessoForm::TNivelAcessoForm(QWidget* parent) : ui::EditorLista(parent)
{
    setObjectName(QStringLiteral("NivelAcessoForm"));
    setWindowTitle(QStringLiteral("Níveis de Acesso"));
    resize(980, 620);

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("DBGrid1"));
    auto* cab = new QLabel(QStringLiteral("Nível de Acesso"), this);
    cab->setStyleSheet(QStringLiteral("font-weight: bold"));

    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(QStringLiteral("DESCRICAO"));
    descricao_->setMaxLength(50);

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("sPageControl1"));
    // one tab per page (the reports get one per sub-page), in table order
    QHash<QString, QGridLayout*> grades;
    QHash<QString, int> linhas;
    for (const Permissao& p : permissoes()) {
        QString pagina = QString::fromUtf8(p.pagina);
        if (*p.subpagina)
            pagina += QStringLiteral(" ") + QString::fromLatin1(p.subpagina);
        if (!grades.contains(pagina)) {
            auto* area = new QScrollArea(paginas_);
            area->setWidgetResizable(true);
            auto* conteudo = new QWidget(area);
            auto* g = new QGridLayout(conteudo);
            g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            g->setHorizontalSpacing(24);
            area->setWidget(conteudo);
            paginas_->addTab(area, pagina);
            grades.insert(pagina, g);
            linhas.insert(pagina, 0);
        }
        auto* caixa = new QCheckBox(QString::fromUtf8(p.titulo));
        caixa->setObjectName(QString::fromLatin1(p.coluna));
        caixas_.insert(caixa->objectName(), caixa);
        // a main permission starts a block; its refinements follow in two columns, indented
        QGridLayout* g = grades[pagina];
        int& filhos = linhas[pagina];
        if (!*p.pai) {
            QFont f = caixa->font();
            f.setBold(true);
            caixa->setFont(f);
            g->addWidget(caixa, g->rowCount(), 0, 1, 2);
            filhos = 0;
        } else {
            const int r = filhos % 2 ? g->rowCount() - 1 : g->rowCount();
            caixa->setStyleSheet(QStringLiteral("margin-left: 20px"));
            g->addWidget(caixa, r, filhos % 2);
            ++filhos;
        }
    }

    connect(lista_, &QListWidget::currentRowChanged, this, [this] { if (!emEdicao()) mostraAtual(); });
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this] { alterar(); });

    auto* esquerda = new QWidget(this);
    auto* colEsquerda = new QVBoxLayout(esquerda);
    colEsquerda->setContentsMargins(0, 0, 0, 0);
    colEsquerda->addWidget(cab);
    colEsquerda->addWidget(lista_);
    esquerda->setFixedWidth(230);
    auto* nome = new QHBoxLayout;
    nome->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    nome->addWidget(descricao_);
    auto* direita = new QVBoxLayout;
    direita->addLayout(nome);
    direita->addWidget(paginas_);
    monta(esquerda, direita);

    carrega();
    modoEdicao(false);
}

void TNivelAcessoForm::carrega()
{
    const QVariant atual = idAtual();
    lista_->clear();
    db::Query q(DM->Database, QStringLiteral("select idnivel, descricao from nivelacesso order by descricao"));
    q.open();
    while (!q.eof()) {
        auto* item = new QListWidgetItem(q.value(1).toString(), lista_);
        item->setData(Qt::UserRole, q.value(0));
        if (q.value(0) == atual)
            lista_->setCurrentItem(item);
        q.next();
    }
    if (!lista_->currentItem() && lista_->count())
        lista_->setCurrentRow(0);
    mostraAtual();
}

QVariant TNivelAcessoForm::idAtual() const
{
    const QListWidgetItem* item = lista_->currentItem();
    return item ? item->data(Qt::UserRole) : QVariant();
}

void TNivelAcessoForm::mostraAtual()
{
    db::Record r(DM->registro(QStringLiteral("NIVELACESSO")));
    const bool achou = idAtual().isValid() && r.load(idAtual());
    descricao_->setText(achou ? r.value(QStringLiteral("DESCRICAO")).toString() : QString());
    for (auto it = caixas_.begin(); it != caixas_.end(); ++it)
        it.value()->setChecked(achou && r.value(it.key()).toInt() == PERMITIDO);
}

void TNivelAcessoForm::habilitaEdicao(bool edicao)
{
    descricao_->setEnabled(edicao);
    for (QCheckBox* c : std::as_const(caixas_))
        c->setEnabled(edicao);
}

void TNivelAcessoForm::cadastrar()
{
    editando_ = QVariant();
    descricao_->clear();
    for (QCheckBox* c : std::as_const(caixas_))
        c->setChecked(true); // a new profile allows everything
    modoEdicao(true);
    descricao_->setFocus();
}

void TNivelAcessoForm::alterar()
{
    if (!idAtual().isValid())
        return;
    editando_ = idAtual();
    mostraAtual();
    modoEdicao(true);
    descricao_->setFocus();
}

void TNivelAcessoForm::excluir()
{
    const QListWidgetItem* item = lista_->currentItem();
    if (!item)
        return;
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n") + item->text(), QStringLiteral("Excluir"),
                  ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        db::Record r(DM->registro(QStringLiteral("NIVELACESSO")));
        if (r.load(item->data(Qt::UserRole)))
            r.remove();
        DM->Transaction().commitRetaining();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    carrega();
}

void TNivelAcessoForm::gravar()
{
    if (descricao_->text().trimmed().isEmpty())
        return;
    try {
        db::Record r(DM->registro(QStringLiteral("NIVELACESSO")));
        if (editando_.isValid() && !r.load(editando_))
            r.clear();
        r.setValue(QStringLiteral("DESCRICAO"), descricao_->text().trimmed());
        for (auto it = caixas_.begin(); it != caixas_.end(); ++it)
            r.setValue(it.key(), it.value()->isChecked() ? PERMITIDO : NEGADO);
        const QVariant id = r.post();
        DM->Transaction().commitRetaining();
        modoEdicao(false);
        carrega();
        for (int i = 0; i < lista_->count(); ++i)
            if (lista_->item(i)->data(Qt::UserRole) == id)
                lista_->setCurrentRow(i);
    } catch (const db::Error& e) {
        DM->Transaction().rollbackRetaining();
        ui::erro(e.message());
    }
}

void TNivelAcessoForm::cancelar()
{
    modoEdicao(false);
    mostraAtual();
}

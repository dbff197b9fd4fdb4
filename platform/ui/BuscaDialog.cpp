#include "platform/ui/BuscaDialog.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

BuscaDialog::BuscaDialog(db::Database& db, const QString& titulo, const QStringList& criterios,
                         std::vector<ColunaBusca> colunas, QWidget* parent)
    : QDialog(parent), db_(db)
{
    setWindowTitle(titulo);
    resize(760, 440);

    auto* rotulo = new QLabel(QStringLiteral("Pesquisa:"), this);
    criterio_ = new QComboBox(this);
    criterio_->setObjectName(QStringLiteral("cb_pesquisa"));
    criterio_->addItems(criterios);
    criterio_->setVisible(!criterios.isEmpty());
    rotulo->setVisible(!criterios.isEmpty());
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("tx_pesquisa"));
    naoGravada(texto_);
    texto_->setMaxLength(kTextoPesquisaMax);
    pesquisar_ = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar_->setObjectName(QStringLiteral("bt_pesquisar"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("bt_ok"));
    // Enter belongs to the search box and the grid, never to a default button
    for (QPushButton* b : {pesquisar_, ok_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    grade_ = new Grade(std::move(colunas), this);
    grade_->setCor([this](const QVariantMap& l) { return corLinha(l); });
    texto_->installEventFilter(this);

    auto* topo = new QHBoxLayout;
    topo->addWidget(rotulo);
    topo->addWidget(criterio_);
    topo->addWidget(texto_, 1);
    topo->addWidget(pesquisar_);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    base->addWidget(ok_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(topo);
    todo->addWidget(grade_, 1);
    todo->addLayout(base);

    connect(pesquisar_, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(ok_, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(grade_, &QTableView::doubleClicked, this, [this] { confirmar(); });
    connect(grade_, &Grade::confirmada, this, [this] { confirmar(); });
    // over the limit a re-sort keeps the rows it had
    connect(grade_, &Grade::ordemMudou, this, [this] { pesquisar(true); });
}

BuscaDialog::~BuscaDialog() = default;

void BuscaDialog::setLayoutIni(const QString& arquivo, const QString& secao)
{
    grade_->setLayoutIni(arquivo, secao);
}

void BuscaDialog::pesquisar(bool mantem)
{
    try {
        grade_->pesquisa(db_, consulta(criterio_->currentIndex(), texto_->text()), guarda_, mantem);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

void BuscaDialog::confirmar()
{
    const int i = linhaAtual();
    if (i >= 0 && entrega(linha(i)))
        accept();
    else if (!ficaSemEscolha_)
        reject();
}

bool BuscaDialog::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == texto_ && enter) {
            pesquisar();
            grade_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void BuscaDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!layoutPronto_) {
        grade_->restauraLayout();
        layoutPronto_ = true;
    }
    texto_->setFocus();
}

} // namespace ui

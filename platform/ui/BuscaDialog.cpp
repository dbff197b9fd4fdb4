#include "platform/ui/BuscaDialog.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {
QString exibe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}
} // namespace

BuscaDialog::BuscaDialog(db::Database& db, const QString& titulo, const QStringList& criterios,
                         std::vector<ColunaBusca> colunas, QWidget* parent)
    : QDialog(parent), db_(db), colunas_(std::move(colunas))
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
    pesquisar_ = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar_->setObjectName(QStringLiteral("bt_pesquisar"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("bt_ok"));
    // Enter belongs to the search box and the grid, never to a default button
    for (QPushButton* b : {pesquisar_, ok_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    modelo_ = new QStandardItemModel(0, int(colunas_.size()), this);
    for (int c = 0; c < int(colunas_.size()); ++c)
        modelo_->setHorizontalHeaderItem(c, new QStandardItem(colunas_[size_t(c)].titulo));
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("grid"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setFixedWidth(12); // the row indicator
    grade_->verticalHeader()->setDefaultSectionSize(20);
    grade_->horizontalHeader()->setSectionsClickable(true);
    grade_->horizontalHeader()->setSectionsMovable(true);
    grade_->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    grade_->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < int(colunas_.size()); ++c)
        grade_->setColumnWidth(c, colunas_[size_t(c)].largura);
    grade_->installEventFilter(this);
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
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { cabecalhoClicado(c); });
    connect(grade_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { gravaLayout(); });
    connect(grade_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { gravaLayout(); });
}

BuscaDialog::~BuscaDialog() = default;

void BuscaDialog::setLayoutIni(const QString& arquivo, const QString& secao)
{
    ini_ = arquivo;
    secao_ = secao;
}

void BuscaDialog::pesquisar()
{
    modelo_->removeRows(0, modelo_->rowCount());
    linhas_.clear();
    const ConsultaBusca c = consulta(criterio_->currentIndex(), texto_->text());
    if (c.sql.isEmpty())
        return;
    try {
        if (!c.contagem.isEmpty() && guarda_ && !guarda_(c.contagem, c.parametros))
            return;
        // the sort column comes from the fixed column list, never from typed text
        const ColunaBusca& col = colunas_.at(size_t(ordem_));
        db::Query q(db_, c.sql + QStringLiteral(" ORDER BY ") + db::checkIdentifier(col.campo) +
                             (decrescente_ ? QStringLiteral(" DESC") : QString()));
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        const QStringList nomes = q.columns();
        for (const db::Row& r : q.fetchAll()) {
            QVariantMap m;
            for (int i = 0; i < nomes.size(); ++i)
                m.insert(nomes[i].toUpper(), r[i]);
            linhas_.push_back(m);
        }
    } catch (const db::Error& e) {
        linhas_.clear();
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    }
    for (const QVariantMap& m : linhas_) {
        QList<QStandardItem*> itens;
        const QColor cor = corLinha(m);
        for (const ColunaBusca& col : colunas_) {
            auto* it = new QStandardItem(exibe(m.value(col.campo.toUpper())));
            it->setTextAlignment(col.alinhamento);
            if (cor.isValid())
                it->setForeground(cor);
            itens << it;
        }
        modelo_->appendRow(itens);
    }
    if (!linhas_.empty())
        setLinhaAtual(0);
}

int BuscaDialog::linhaAtual() const
{
    const QModelIndex i = grade_->currentIndex();
    return i.isValid() && i.row() < int(linhas_.size()) ? i.row() : -1;
}

void BuscaDialog::setLinhaAtual(int i)
{
    if (i < 0 || i >= int(linhas_.size()))
        return;
    grade_->setCurrentIndex(modelo_->index(i, 0));
    grade_->selectRow(i);
}

void BuscaDialog::confirmar()
{
    const int i = linhaAtual();
    if (i >= 0 && entrega(linhas_[size_t(i)]))
        accept();
    else
        reject();
}

void BuscaDialog::cabecalhoClicado(int coluna)
{
    if (!ordenavel_ || coluna < 0 || coluna >= int(colunas_.size()))
        return;
    decrescente_ = !decrescente_;
    ordem_ = coluna;
    pesquisar();
}

void BuscaDialog::digitacao(const QString& texto)
{
    if (campoDigitacao_.isEmpty())
        return;
    for (int i = 0; i < int(linhas_.size()); ++i)
        if (linhas_[size_t(i)].value(campoDigitacao_.toUpper()).toString().startsWith(texto, Qt::CaseInsensitive)) {
            setLinhaAtual(i);
            return;
        }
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
        if (o == grade_) {
            if (enter) {
                confirmar();
                return true;
            }
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                digitacao(t);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void BuscaDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!layoutPronto_) {
        restauraLayout();
        layoutPronto_ = true;
    }
    texto_->setFocus();
}

// SETTINGS holds "FIELD:width" for each column in the order shown.
void BuscaDialog::restauraLayout()
{
    if (ini_.isEmpty())
        return;
    const QString v = ini::IniFile::value(ini_, secao_, QStringLiteral("SETTINGS"));
    if (v.isEmpty())
        return;
    QHeaderView* h = grade_->horizontalHeader();
    int visual = 0;
    for (const QString& parte : v.split(u',', Qt::SkipEmptyParts)) {
        const QStringList cv = parte.split(u':');
        if (cv.size() != 2)
            continue;
        for (int c = 0; c < int(colunas_.size()); ++c) {
            if (colunas_[size_t(c)].campo.compare(cv[0].trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const int largura = cv[1].trimmed().toInt(&ok);
            if (ok && largura > 0 && largura < 5000)
                h->resizeSection(c, largura);
            h->moveSection(h->visualIndex(c), visual++);
            break;
        }
    }
}

void BuscaDialog::gravaLayout()
{
    if (ini_.isEmpty() || !layoutPronto_)
        return;
    QHeaderView* h = grade_->horizontalHeader();
    QStringList partes;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        partes << QStringLiteral("%1:%2").arg(colunas_[size_t(c)].campo).arg(h->sectionSize(c));
    }
    ini::IniFile::setValue(ini_, secao_, QStringLiteral("SETTINGS"), partes.join(u','));
}

} // namespace ui

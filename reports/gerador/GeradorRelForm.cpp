/*
 * Runs a report's SQL statement with up to three parameters and shows the rows in a grid that
 * reads further batches as it scrolls, with an export to a spreadsheet. Reads go through em_fundo,
 * one at a time on a worker thread: the worker fills a buffer, and the completion step, back on
 * the window's thread, hands the rows to ModeloRelatorio. executando_ marks a read in progress and
 * makes gerar, le_mais and exportar turn back. gerar and exportar wait in a nested event loop,
 * while le_mais returns at once.
 */
#include "reports/gerador/GeradorRelForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RealceSql.h"
#include "platform/ui/Slot.h"
#include "reports/gerador/GeradorRelNovoForm.h"
#include "reports/gerador/gerador_rel.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString SG(const char* s) { return QString::fromUtf8(s); }
// Tells whether a cell holds a number, which decides both its right alignment and its formatting
// in data(). A db::Numero counts whatever it holds, while a null of the built-in numeric types
// does not and is treated like text.
bool figura(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<db::Numero>())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return !v.isNull();
    default:
        return false;
    }
}
// Rows asked for in one read, both at the opening and at each later request of the grid: a result
// of 450 rows comes as 200, 200 and 50.
constexpr int kLote = 200;
// a statement still running after this long is offered "Cancelar"
constexpr int kAntesDeCancelar = 500;
// a stop asked before the engine started the statement found nothing to stop: asked again
constexpr int kCancelaDeNovo = 250;
} // namespace

// The open statement's rows, a batch more each time the grid asks; the form reads them on another
// thread and hands them in.
class ModeloRelatorio : public QAbstractTableModel
{
public:
    // `primeiras`: the rows read with the statement's opening; `pedeMais`: starts the next read
    ModeloRelatorio(std::unique_ptr<ExecucaoRelatorio> e, std::vector<QVariantList> primeiras, std::function<void()> pedeMais)
        : e_(std::move(e)), linhas_(std::move(primeiras)), pedeMais_(std::move(pedeMais))
    {
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(e_->colunas().size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        const QVariant& v = linhas_[size_t(i.row())].value(i.column());
        if (role == Qt::TextAlignmentRole && figura(v))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // a figure whole, as the value it is (never rounded to a few digits with an exponent)
        if (v.metaType() == QMetaType::fromType<db::Numero>())
            return v.value<db::Numero>().texto();
        if (figura(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime)
            return report::formatValue(v, v.typeId() == QMetaType::QDate ? QStringLiteral("dd/mm/yyyy") : QString());
        return v;
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return e_->colunas().value(s);
        return QAbstractTableModel::headerData(s, o, role);
    }
    // lendo_ is tested before falta(), so e_->fim() is not asked here while the worker thread is
    // using the statement. It also keeps the grid from asking for the same batch twice.
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && !lendo_ && falta(); }
    void fetchMore(const QModelIndex& p) override
    {
        if (canFetchMore(p))
            pedeMais_();
    }
    // Rows remain to be read: the end was not reached, and no read stopped before it.
    bool falta() const { return !parado_ && !e_->fim(); }
    ExecucaoRelatorio* execucao() const { return e_.get(); }
    void lendo(bool l) { lendo_ = l; }
    void acrescenta(std::vector<QVariantList> novas)
    {
        if (novas.empty())
            return;
        // Both ends are inclusive: with 200 rows held and 50 new ones the range is 200 to 249. An
        // empty batch would put the last row before the first, hence the return above.
        beginInsertRows({}, int(linhas_.size()), int(linhas_.size() + novas.size()) - 1);
        for (auto& l : novas)
            linhas_.push_back(std::move(l));
        endInsertRows();
    }
    // A read stopped or failed: the engine closed the cursor, the rows read so far stay.
    void para() { parado_ = true; }
    const std::vector<QVariantList>& linhas() const { return linhas_; }
    const QStringList& colunas() const { return e_->colunas(); }
    // The rows past what a sheet holds, counted for the export's refusal and not kept.
    void conta(qint64 n) { contadas_ += n; }
    qint64 total() const { return qint64(linhas_.size()) + contadas_; }

private:
    std::unique_ptr<ExecucaoRelatorio> e_;
    std::vector<QVariantList> linhas_;
    std::function<void()> pedeMais_;
    bool lendo_ = false;
    bool parado_ = false;
    qint64 contadas_ = 0;
};

namespace {
// The rows one read brought, and how it ended.
struct Lote
{
    std::vector<QVariantList> linhas;
    qint64 contadas = 0; // passed without being kept
    std::optional<db::Error> falha;
};

// Runs on the worker thread. A db::Error must not leave the thread's function, so it is stored in
// the batch for recebe to report on the window's thread; rows already appended to l.linhas stay
// there.
void le_lote(ExecucaoRelatorio* x, int n, Lote& l)
{
    try {
        x->le(n, l.linhas);
    } catch (const db::Error& e) {
        l.falha = e;
    }
}

// What remains, for a spreadsheet: the rows while a sheet holds them (`lidas` were read before);
// past that the rest are only counted, for the refusal to say how many there are.
void le_para_planilha(ExecucaoRelatorio* x, qint64 lidas, Lote& l)
{
    try {
        // Keeps at most one row past the limit: if a sheet held 1000 rows and 200 had been read,
        // 801 more would be asked for. With the limit already passed, cabem is zero or less and
        // nothing more is kept.
        if (const qint64 cabem = sheet::kLinhasPlanilha + 1 - lidas; cabem > 0)
            x->le(int(cabem), l.linhas);
        if (!x->fim())
            l.contadas = x->conta();
    } catch (const db::Error& e) {
        l.falha = e;
    }
}

// Hands a later read's rows to the grid; false when it did not reach what it was asked (stopped
// by the user: nothing to say; failed: said).
bool recebe(ModeloRelatorio& m, Lote& l)
{
    m.lendo(false);
    m.acrescenta(std::move(l.linhas));
    // A stop takes precedence over an error that came with it: the model is closed to further
    // reads either way, but the error is shown only when the user did not stop the read.
    const bool parada = m.execucao()->cancelada();
    if (parada || l.falha)
        m.para();
    if (l.falha && !parada)
        ui::erro(db::mensagem_tecnica(*l.falha));
    return !parada && !l.falha;
}
} // namespace

TGeradorRelForm::TGeradorRelForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(SG("Gerador de Relatório"));
    setObjectName(QStringLiteral("GeradorRelForm"));
    arvore_ = new QTreeWidget(this);
    arvore_->setObjectName(QStringLiteral("TreeView1"));
    arvore_->setHeaderHidden(true);
    arvore_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(arvore_, &QTreeWidget::currentItemChanged, this, ui::slot([this](QTreeWidgetItem* i) { seleciona(i); }));

    sql_ = new QPlainTextEdit(this);
    sql_->setObjectName(QStringLiteral("SynEdit1"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    sql_->setFont(mono);
    new ui::RealceSql(sql_->document());
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), sql_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f9, &QShortcut::activated, this, ui::slot([this] { gerar(); }));
    auto* abas = new QTabWidget(this);
    abas->addTab(sql_, QStringLiteral("SQL"));

    data1_ = new ui::DateEdit(this);
    data1_->setObjectName(QStringLiteral("DateEdit1"));
    data2_ = new ui::DateEdit(this);
    data2_->setObjectName(QStringLiteral("DateEdit2"));
    filtro_ = new QLineEdit(this);
    filtro_->setObjectName(QStringLiteral("Edit1"));
    auto* gerar = new QPushButton(SG("Gerar Relatório"), this);
    gerar->setObjectName(QStringLiteral("btGerar"));
    auto* manutencao = new QPushButton(SG("Manutenção de Relatórios\n(Cadastro e Edição)"), this);
    manutencao->setObjectName(QStringLiteral("btManutencao"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btCancelar"));
    cancelar_->hide();
    auto* parametros = new QHBoxLayout;
    parametros->addWidget(new QLabel(SG("Período:"), this));
    parametros->addWidget(data1_);
    parametros->addWidget(data2_);
    parametros->addWidget(new QLabel(SG("Filtro:"), this));
    parametros->addWidget(filtro_, 1);
    parametros->addWidget(gerar);
    parametros->addWidget(cancelar_);
    parametros->addWidget(manutencao);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* exportar = new QPushButton(SG("Exportar p/ Excel"), this);
    exportar->setObjectName(QStringLiteral("btExportar"));
    auto* fechar = new QPushButton(SG("Fechar Janela"), this);
    fechar->setObjectName(QStringLiteral("btFechar"));
    // In a QDialog, Enter pressed in the filter field would otherwise click an auto-default
    // button.
    for (QPushButton* b : {gerar, cancelar_, manutencao, exportar, fechar})
        b->setAutoDefault(false);
    // cancelar_ and the close button are left out, as both must work during a read to stop it.
    paradosAoGerar_ = {gerar, manutencao, exportar};
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(exportar);
    rodape->addStretch();
    rodape->addWidget(fechar);

    auto* direita = new QWidget(this);
    auto* d = new QVBoxLayout(direita);
    d->setContentsMargins(0, 0, 0, 0);
    d->addWidget(abas, 2);
    d->addLayout(parametros);
    d->addWidget(grade_, 3);
    d->addLayout(rodape);
    auto* divisor = new QSplitter(this);
    divisor->addWidget(arvore_);
    divisor->addWidget(direita);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({260, 1000});
    auto* l = new QVBoxLayout(this);
    l->addWidget(divisor);

    connect(gerar, &QPushButton::clicked, this, ui::slot([this] { this->gerar(); }));
    connect(exportar, &QPushButton::clicked, this, ui::slot([this] { this->exportar(); }));
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    oferece_ = new QTimer(this);
    oferece_->setSingleShot(true);
    connect(oferece_, &QTimer::timeout, cancelar_, &QWidget::show);
    insiste_ = new QTimer(this);
    connect(insiste_, &QTimer::timeout, this, [this] {
        if (executando_)
            executando_->cancela();
    });
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (!executando_)
            return;
        executando_->cancela();
        insiste_->start(kCancelaDeNovo);
    });
    connect(manutencao, &QPushButton::clicked, this, ui::slot([this] {
                TGeradorRelNovoForm m(this);
                ui::execDialog(m);
                carrega_relatorios();
            }));
    setWindowState(Qt::WindowMaximized);
    resize(1200, 700);
}

TGeradorRelForm::~TGeradorRelForm()
{
    // a read still running is stopped before its statement goes
    if (trabalho_) {
        // The completion step in em_fundo needs this thread's event loop, which does not turn
        // here, so the thread is waited for and deleted by hand. The stop is asked again every 250
        // ms until the thread ends.
        executando_->cancela();
        while (!trabalho_->wait(kCancelaDeNovo))
            executando_->cancela();
        delete trabalho_;
    }
    // modelo_ is destroyed as a member before QDialog deletes the child widgets, so the grid lets
    // go of it first.
    grade_->setModel(nullptr);
}

void TGeradorRelForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        carrega_relatorios();
}

void TGeradorRelForm::carrega_relatorios()
{
    // Clearing and refilling the tree can change its current item; with its signals blocked,
    // seleciona does not run and replace the statement in the editor.
    const QSignalBlocker b(arvore_);
    arvore_->clear();
    try {
        const QIcon pasta = style()->standardIcon(QStyle::SP_DirIcon);
        const QIcon folha = style()->standardIcon(QStyle::SP_FileIcon);
        for (const GrupoArvore& g : arvore_relatorios(relatorios_usuario(DM->Database, DM->empresa()))) {
            auto* grupo = new QTreeWidgetItem(arvore_, {g.grupo});
            grupo->setIcon(0, pasta);
            for (const auto& [nome, id] : g.relatorios) {
                auto* r = new QTreeWidgetItem(grupo, {nome});
                r->setIcon(0, folha);
                r->setData(0, Qt::UserRole, id);
            }
        }
    } catch (const db::Error& erro) {
        ui::erro(erro.message());
    }
    arvore_->expandAll();
}

void TGeradorRelForm::seleciona(QTreeWidgetItem* item)
{
    // group nodes carry no report
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return;
    try {
        const auto r = relatorio_usuario(DM->Database, DM->empresa(), item->data(0, Qt::UserRole).toInt());
        if (!r)
            return;
        sql_->setPlainText(r->comando);
        data1_->setEnabled(r->pdata1);
        data2_->setEnabled(r->pdata2);
        filtro_->setEnabled(r->pfiltro);
    } catch (const db::Error& erro) {
        ui::erro(erro.message());
    }
}

// Starts one read and returns at once; leitura must touch only x and buffers that outlive the
// read, and fim delivers them on this thread. The caller must have checked that executando_ is
// null, since the members set here describe a single read.
void TGeradorRelForm::em_fundo(ExecucaoRelatorio* x, std::function<void()> leitura, std::function<void()> fim)
{
    QThread* t = QThread::create(std::move(leitura));
    connect(t, &QThread::finished, this, [this, t, fim = std::move(fim)] {
        // finished is emitted just before the thread really ends, so wait() lets it end before the
        // object is released.
        t->wait();
        t->deleteLater();
        // The state is back to idle before fim runs, because a model set or filled there may lead
        // the grid to ask for more rows, and le_mais refuses while executando_ is set.
        trabalho_ = nullptr;
        oferece_->stop();
        insiste_->stop();
        executando_ = nullptr;
        cancelar_->hide();
        for (QWidget* w : paradosAoGerar_)
            w->setEnabled(true);
        fim();
        if (fecharAoTerminar_) {
            fecharAoTerminar_ = false;
            QDialog::reject();
        }
    });
    executando_ = x;
    trabalho_ = t;
    for (QWidget* w : paradosAoGerar_)
        w->setEnabled(false);
    t->start();
    // The completion step is queued to this thread and cannot run before this line, so a read
    // whose end is handled within 500 ms stops the timer before the button shows.
    oferece_->start(kAntesDeCancelar);
}

// Waits for the read in a nested event loop, so the result is known on return while the window
// keeps answering. A stop leaves the previous result in the grid, whereas a refusal or an error
// clears it.
bool TGeradorRelForm::gerar()
{
    // The button is disabled during a read, but F9 still reaches this point.
    if (executando_)
        return false;
    for (ui::DateEdit* d : {data1_, data2_})
        if (d->isEnabled() && !d->confere())
            return false;
    ParametrosRelatorio p;
    if (data1_->isEnabled())
        p.data1 = data1_->date();
    if (data2_->isEnabled())
        p.data2 = data2_->date();
    if (filtro_->isEnabled())
        p.filtro = filtro_->text();
    auto e = std::make_unique<ExecucaoRelatorio>(DM->Database.params(), sql_->toPlainText(), p);

    // the grid keeps the last result until the new one is read
    std::optional<QString> recusa;
    std::optional<db::Error> falha;
    std::vector<QVariantList> primeiras;
    bool gerado = false;
    ExecucaoRelatorio* x = e.get();
    QEventLoop espera;
    // The locals captured by reference stay alive because espera.exec() below does not return
    // before the completion step has asked it to quit.
    em_fundo(
        x,
        [&, x] {
            try {
                recusa = x->abre();
                if (!recusa)
                    x->le(kLote, primeiras);
            } catch (const db::Error& erro) {
                falha = erro;
            }
        },
        [&] {
            // quit() only asks the loop to end: the rest of this step still runs before exec()
            // returns.
            espera.quit();
            if (x->cancelada()) {
                // stopped by the user: nothing to say, the report as it was
            } else if (recusa) {
                limpa_grade();
                ui::erro(*recusa);
            } else if (falha) {
                limpa_grade();
                // the user wrote the statement: what the engine said of it goes beneath
                ui::erro(db::mensagem_tecnica(*falha));
            } else {
                // Assigning modelo_ destroys the previous model, so the grid is detached from it
                // first.
                grade_->setModel(nullptr);
                modelo_ = std::make_unique<ModeloRelatorio>(std::move(e), std::move(primeiras), [this] { le_mais(); });
                grade_->setModel(modelo_.get());
                ajusta_colunas();
                gerado = true;
            }
        });
    espera.exec();
    return gerado;
}

void TGeradorRelForm::ajusta_colunas()
{
    // each column as wide as its caption and the first rows' values: a figure whole, a long text up
    // to about forty characters (the rest a widening away)
    grade_->resizeColumnsToContents();
    const int maximo = grade_->fontMetrics().averageCharWidth() * 40;
    for (int c = 0; c < grade_->model()->columnCount(); ++c) {
        // The alignment of the first row tells figures from text: only figures have one. With no
        // rows the value is null too, and the column is treated as text.
        const QVariant v = grade_->model()->index(0, c).data(Qt::TextAlignmentRole);
        // With an average character of 8 pixels the limit is 320; a caption that needs 350 still
        // gets its 350.
        if (v.isNull() && grade_->columnWidth(c) > maximo)
            grade_->setColumnWidth(c, std::max(maximo, grade_->horizontalHeader()->sectionSizeHint(c)));
    }
}

void TGeradorRelForm::le_mais()
{
    ModeloRelatorio* m = modelo_.get();
    if (!m || executando_)
        return;
    // Shared by both lambdas because this method returns while the read is still going on.
    auto lote = std::make_shared<Lote>();
    ExecucaoRelatorio* x = m->execucao();
    m->lendo(true);
    // m stays valid until the read ends: modelo_ is replaced or reset only in gerar's completion
    // step, and gerar refuses to start during a read.
    em_fundo(x, [x, lote] { le_lote(x, kLote, *lote); }, [m, lote] { recebe(*m, *lote); });
}

void TGeradorRelForm::limpa_grade()
{
    grade_->setModel(nullptr);
    modelo_.reset();
}

void TGeradorRelForm::reject()
{
    // closed while a statement runs: it is stopped first, and the window goes once it has
    if (executando_) {
        fecharAoTerminar_ = true;
        // click() works on the hidden button too, so closing within the first 500 ms also stops
        // the read and starts the repeated requests.
        cancelar_->click();
        return;
    }
    QDialog::reject();
}

bool TGeradorRelForm::exportar()
{
    if (!modelo_ || executando_)
        return false;
    // every row is read before the file is asked for; a read stopped or failed writes nothing
    if (ModeloRelatorio* m = modelo_.get(); m->falta()) {
        Lote lote;
        bool lido = false;
        QEventLoop espera;
        ExecucaoRelatorio* x = m->execucao();
        const qint64 lidas = qint64(m->linhas().size());
        m->lendo(true);
        // This step ends before exec() returns, so the local batch can be captured by reference.
        // It adds the counted rows as well as the kept ones, and total() below sees both.
        em_fundo(x, [x, lidas, &lote] { le_para_planilha(x, lidas, lote); }, [&] {
            espera.quit();
            m->conta(lote.contadas);
            lido = recebe(*m, lote);
        });
        espera.exec();
        if (!lido)
            return false;
    }
    const std::vector<QVariantList>& linhas = modelo_->linhas();
    // total() includes rows that were not kept, so the refusal rests on the full count and not on
    // the size of linhas.
    if (const auto recusa = sheet::excedeLinhas(modelo_->total())) {
        ui::aviso(*recusa);
        return false;
    }
    QString arquivo = ui::arquivoSalvar(this, SG("Relatório"), SG("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return false;
    // The extension is completed before the existence test, so the question is about the file that
    // will be written.
    arquivo = sheet::withExtension(arquivo);
    if (QFile::exists(arquivo) && !ui::pergunta(SG("Arquivo %1 já existe. Deseja substituir ?").arg(arquivo)))
        return false;
    std::vector<sheet::Column> colunas;
    for (const QString& c : modelo_->colunas())
        colunas.push_back({c});
    if (!ui::informaPlanilha(sheet::writeXlsx(arquivo, colunas, linhas)))
        return false;
    ui::abreArquivo(arquivo);
    return true;
}

/*
 * Runs the graphical sales report from input to picture in one dialog. gerar checks the companies
 * and the period or year, reads the points from the database into pontos_, and desenha draws them
 * as pie, bars or lines. Changing the chart type calls desenha alone, so it redraws the points
 * already held without a new query. The company box drives a second, read-only box with the names,
 * looked up when editing ends. The view is also the source of the saved image, so the file shows
 * what is on screen.
 */
#include "reports/vendas/GeraRelVendasGrForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/report/Format.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
QString moeda(double v) { return report::formatNumber(v, QStringLiteral("R$ #,##0.00")); }
} // namespace

TGeraRelVendasGrForm::TGeraRelVendasGrForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GeraRelVendasGrForm"));
    setWindowTitle(QStringLiteral("Relatório Gráfico de Vendas"));

    empresa_ = new QLineEdit(this);
    empresa_->setObjectName(QStringLiteral("sEdit1"));
    empresa_->setMaximumWidth(110);
    // Digits and commas are accepted, so text such as "1,,3" can be typed; the splits that read it
    // skip empty parts and give 1 and 3.
    empresa_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), empresa_));
    nomesEmpresa_ = new QLineEdit(this);
    nomesEmpresa_->setObjectName(QStringLiteral("sEdit2"));
    nomesEmpresa_->setReadOnly(true);
    nomesEmpresa_->setFocusPolicy(Qt::NoFocus);
    // editingFinished comes on Enter or loss of focus, not at each key, so half-typed numbers are
    // not looked up.
    connect(empresa_, &QLineEdit::editingFinished, this, ui::slot([this] { atualizaNomesEmpresas(); }));

    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto* g = new QGridLayout(filtros);
    porPeriodo_ = new QRadioButton(QStringLiteral("Por Período"), filtros);
    porPeriodo_->setObjectName(QStringLiteral("rbPeriodo"));
    porPeriodo_->setChecked(true);
    porAno_ = new QRadioButton(QStringLiteral("Por Ano"), filtros);
    porAno_->setObjectName(QStringLiteral("rbAno"));
    de_ = new ui::DateEdit(filtros);
    de_->setObjectName(QStringLiteral("sDateEdit1"));
    de_->setDate(QDate::currentDate());
    ate_ = new ui::DateEdit(filtros);
    ate_->setObjectName(QStringLiteral("sDateEdit2"));
    ate_->setDate(QDate::currentDate());
    mesInicial_ = new QComboBox(filtros);
    mesInicial_->setObjectName(QStringLiteral("cb1"));
    mesInicial_->addItems(nomes_meses());
    mesFinal_ = new QComboBox(filtros);
    mesFinal_->setObjectName(QStringLiteral("cb2"));
    mesFinal_->addItems(nomes_meses());
    mesFinal_->setCurrentIndex(11);
    ano_ = new QLineEdit(QString::number(QDate::currentDate().year()), filtros);
    ano_->setObjectName(QStringLiteral("edt1"));
    ano_->setMaxLength(4);
    ano_->setMaximumWidth(60);
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    connect(ano_, &QLineEdit::editingFinished, this, [this] { atualizaTitulo(); });
    tipo_ = new QComboBox(filtros);
    tipo_->setObjectName(QStringLiteral("sRadioGroup1"));
    tipo_->addItems({QStringLiteral("Pizza"), QStringLiteral("Barras"), QStringLiteral("Linhas")});
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { desenha(); });
    // The two buttons share a parent and so exclude each other: choosing either one toggles
    // porPeriodo_, and one connection covers both.
    connect(porPeriodo_, &QRadioButton::toggled, this, [this] { habilita(); });

    g->addWidget(porPeriodo_, 0, 0);
    g->addWidget(de_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("à"), filtros), 0, 2);
    g->addWidget(ate_, 0, 3);
    g->addWidget(porAno_, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Mês Inicial:"), filtros), 1, 1);
    g->addWidget(mesInicial_, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Mês Final:"), filtros), 1, 3);
    g->addWidget(mesFinal_, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Ano:"), filtros), 1, 5);
    g->addWidget(ano_, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Tipo do Gráfico"), filtros), 0, 5);
    g->addWidget(tipo_, 0, 6);
    g->setColumnStretch(7, 1);

    chart_ = new QChart;
    chart_->setObjectName(QStringLiteral("dbcht1"));
    chart_->setTitle(QStringLiteral("Gráfico de Vendas"));
    QLinearGradient fundo(0, 0, 0, 1);
    fundo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fundo.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    fundo.setColorAt(1, QColor(0xD6, 0xE4, 0xF0));
    chart_->setBackgroundBrush(fundo);
    chart_->legend()->setAlignment(Qt::AlignRight);
    vista_ = new QChartView(chart_, this);
    vista_->setObjectName(QStringLiteral("vistaGrafico"));
    vista_->setRenderHint(QPainter::Antialiasing);
    vista_->setMinimumSize(640, 360);

    auto* gerar = new QPushButton(QStringLiteral("Gerar"), this);
    gerar->setObjectName(QStringLiteral("sBitBtn1"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the company or year
    // box would press one of them.
    gerar->setAutoDefault(false);
    auto* salvar = new QPushButton(QStringLiteral("Salvar Imagem"), this);
    salvar->setObjectName(QStringLiteral("sBitBtn3"));
    salvar->setAutoDefault(false);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("sBitBtn2"));
    fechar->setAutoDefault(false);
    connect(gerar, &QPushButton::clicked, this, ui::slot([this] { TGeraRelVendasGrForm::gerar(); }));
    connect(salvar, &QPushButton::clicked, this, ui::slot([this] {
                const QString nome = ui::arquivoSalvar(this, QStringLiteral("vendas.bmp"), QStringLiteral("Imagem BMP (*.bmp)"), QStringLiteral(".bmp"));
                if (!nome.isEmpty())
                    salvaImagem(nome);
            }));
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Empresa"), this));
    topo->addWidget(empresa_);
    topo->addWidget(nomesEmpresa_, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(salvar);
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(filtros);
    layout->addWidget(vista_, 1);
    layout->addLayout(botoes);
    resize(900, 620);
    // porPeriodo_ was ticked before its signal was connected, so the first enabling of the fields
    // has to be called by hand.
    habilita();
}

// The child widgets are destroyed after this class's own part is gone, and a box losing focus then
// can still emit editingFinished. Cutting the connection first keeps the name lookup from running
// on a half-destroyed dialog.
TGeraRelVendasGrForm::~TGeraRelVendasGrForm() { empresa_->disconnect(this); }

void TGeraRelVendasGrForm::defineEmpresa(int id, const QString& nome)
{
    // setText does not emit editingFinished, so no lookup follows and the name given by the caller
    // stays.
    empresa_->setText(QString::number(id));
    nomesEmpresa_->setText(nome);
}

void TGeraRelVendasGrForm::showEvent(QShowEvent* e)
{
    atualizaTitulo();
    QDialog::showEvent(e);
}

void TGeraRelVendasGrForm::habilita()
{
    const bool periodo = porPeriodo_->isChecked();
    de_->setEnabled(periodo);
    ate_->setEnabled(periodo);
    mesInicial_->setEnabled(!periodo);
    mesFinal_->setEnabled(!periodo);
    ano_->setEnabled(!periodo);
}

void TGeraRelVendasGrForm::atualizaTitulo()
{
    chart_->setTitle(QStringLiteral("Relatório Gráfico de Vendas - Ano: ") + ano_->text());
}

void TGeraRelVendasGrForm::atualizaNomesEmpresas()
{
    // Cleared first, so an empty list or a failed lookup leaves no names that belong to earlier
    // numbers.
    nomesEmpresa_->clear();
    QList<int> ids;
    for (const QString& p : empresa_->text().split(u',', Qt::SkipEmptyParts))
        ids << p.trimmed().toInt();
    if (ids.isEmpty())
        return;
    try {
        nomesEmpresa_->setText(razoes_empresas(DM->Database, ids).join(QStringLiteral(", ")));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

bool TGeraRelVendasGrForm::gerar()
{
    FiltroVendasGrafico f;
    for (const QString& p : empresa_->text().split(u',', Qt::SkipEmptyParts))
        f.empresas << p.trimmed().toInt();
    if (f.empresas.isEmpty()) {
        ui::aviso(QStringLiteral("É obrigatório selecionar uma empresa."));
        return false;
    }
    f.porAno = porAno_->isChecked();
    if (f.porAno) {
        bool ok = false;
        f.ano = ano_->text().toInt(&ok);
        // Empty text makes toInt fail and clear ok; "0" parses but is stopped by the lower limit.
        if (!ok || f.ano < 1) {
            ui::aviso(QStringLiteral("Informe o ano com quatro dígitos."));
            return false;
        }
        // Box indexes count from 0 and months from 1: index 0 gives month 1, index 11 month 12.
        f.mesInicial = mesInicial_->currentIndex() + 1;
        f.mesFinal = mesFinal_->currentIndex() + 1;
    } else {
        if (!de_->confere() || !ate_->confere())
            return false;
        f.de = de_->date();
        f.ate = ate_->date();
    }
    try {
        // pontos_ is replaced only when the read succeeds; after an error the earlier points and
        // drawing stay as they were.
        pontos_ = pontos_grafico(DM->Database, f);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    desenha();
    return true;
}

void TGeraRelVendasGrForm::desenha()
{
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, hence
    // the delete. Without this step each redraw would pile new axes onto the old ones. axes()
    // returns a copy of the list, so removing inside the loop does not disturb it.
    chart_->removeAllSeries();
    for (QAbstractAxis* a : chart_->axes()) {
        chart_->removeAxis(a);
        delete a;
    }
    if (pontos_.empty())
        return;
    QStringList rotulos;
    for (const PontoGrafico& p : pontos_)
        rotulos << p.rotulo;
    const int tipo = tipo_->currentIndex();
    // A pie has no axes, so this branch ends before they are made; each slice carries its label
    // and amount, and the legend is shown.
    if (tipo == 0) {
        auto* pizza = new QPieSeries;
        for (const PontoGrafico& p : pontos_) {
            QPieSlice* fatia = pizza->append(p.rotulo + QStringLiteral(": ") + moeda(p.valor), p.valor);
            fatia->setLabelVisible(true);
        }
        chart_->addSeries(pizza);
        chart_->legend()->setVisible(true);
        return;
    }
    auto* x = new QBarCategoryAxis;
    x->append(rotulos);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    double maximo = 0;
    for (const PontoGrafico& p : pontos_)
        maximo = std::max(maximo, p.valor);
    // The top leaves room for the labels above the highest point: a maximum of 1000 gives 0 to
    // 1101. The added 1 keeps the range from collapsing when the maximum is 0, giving 0 to 1.
    y->setRange(0, maximo * 1.1 + 1);
    QAbstractSeries* serie = nullptr;
    if (tipo == 1) {
        auto* conjunto = new QBarSet(QStringLiteral("Vendas"));
        conjunto->setLabelColor(Qt::black);
        for (const PontoGrafico& p : pontos_)
            *conjunto << p.valor;
        auto* barras = new QBarSeries;
        barras->append(conjunto);
        barras->setLabelsVisible(true);
        barras->setLabelsFormat(QStringLiteral("R$ @value"));
        barras->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        serie = barras;
    } else {
        auto* linhas = new QLineSeries;
        linhas->setName(QStringLiteral("Vendas"));
        // On a category axis, category i is centred at x = i, so the point's index places it over
        // its label.
        for (int i = 0; i < int(pontos_.size()); ++i)
            linhas->append(i, pontos_[i].valor);
        linhas->setPointsVisible(true);
        linhas->setPointLabelsVisible(true);
        linhas->setPointLabelsFormat(QStringLiteral("R$ @yPoint"));
        serie = linhas;
    }
    chart_->addSeries(serie);
    // attachAxis works only when series and axis already belong to the same chart, so this follows
    // addSeries and addAxis.
    serie->attachAxis(x);
    serie->attachAxis(y);
    chart_->legend()->setVisible(false);
}

QString TGeraRelVendasGrForm::salvaImagem(const QString& nome)
{
    const QString arquivo = nome_imagem_bmp(nome);
    // The grab holds the view at its present size, so a larger dialog gives a larger picture. The
    // format is named outright and does not depend on the file's extension.
    if (!vista_->grab().save(arquivo, "BMP")) {
        ui::erro(QStringLiteral("Não foi possível salvar a imagem em %1.").arg(arquivo));
        return {};
    }
    return arquivo;
}

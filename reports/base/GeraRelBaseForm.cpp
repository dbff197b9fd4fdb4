#include "reports/base/GeraRelBaseForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/base/relatorios_base.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

BuscaFuncionarioRel& buscaFuncionario()
{
    static BuscaFuncionarioRel b;
    return b;
}

void mostraErro(const QString& texto)
{
    ui::mensagem(texto, QStringLiteral("ERRO"), ui::Icon::Error);
}

} // namespace

BuscaFuncionarioRel define_busca_funcionario_rel(BuscaFuncionarioRel busca)
{
    std::swap(busca, buscaFuncionario());
    return busca;
}

TGeraRelBaseForm::TGeraRelBaseForm(const QString& caption, const QString& titulo, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);

    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setMaximumWidth(110);
    sEdit1->installEventFilter(this);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setReadOnly(true);
    sEdit2->setFocusPolicy(Qt::NoFocus);
    sEdit7 = new QLineEdit(titulo, this);
    sEdit7->setObjectName(QStringLiteral("sEdit7"));
    connect(sEdit1, &QLineEdit::editingFinished, this, ui::slot([this] { atualizaNomesEmpresas(); }));

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    topo->addWidget(sEdit1, 0, 1);
    topo->addWidget(sEdit2, 0, 2);
    topo->addWidget(new QLabel(QStringLiteral("Título Relatório"), this), 1, 0);
    topo->addWidget(sEdit7, 1, 1, 1, 2);
    topo->setColumnStretch(2, 1);

    grupoFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grupoFiltros->setObjectName(QStringLiteral("gbFiltros"));
    filtros_ = new QGridLayout(grupoFiltros);

    sRadioGroup2 = new QGroupBox(QStringLiteral("Ordenar por"), this);
    sRadioGroup2->setObjectName(QStringLiteral("sRadioGroup2"));
    ordens_ = new QGridLayout(sRadioGroup2);
    grupoOrdens_ = new QButtonGroup(this);

    sBitBtn1 = new QPushButton(QStringLiteral("Gerar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setAutoDefault(false);
    sBitBtn2 = new QPushButton(QStringLiteral("Fechar"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setAutoDefault(false);
    connect(sBitBtn1, &QPushButton::clicked, this, ui::slot([this] { gerar(); }));
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sBitBtn1);
    botoes->addWidget(sBitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(grupoFiltros);
    layout->addWidget(sRadioGroup2);
    layout->addStretch();
    layout->addLayout(botoes);
    resize(620, 420);
}

TGeraRelBaseForm::~TGeraRelBaseForm()
{
    // Hiding the dialog takes the focus from the company box, whose editingFinished would reach
    // this dialog after its own destructor has run.
    sEdit1->disconnect(this);
}

void TGeraRelBaseForm::defineEmpresa(int id, const QString& nome)
{
    defineEmpresa(QString::number(id), nome);
}

void TGeraRelBaseForm::defineEmpresa(const QString& id, const QString& nome)
{
    sEdit1->setText(id);
    sEdit2->setText(nome);
}

void TGeraRelBaseForm::showEvent(QShowEvent* e)
{
    const bool restrito = trava_ && usuario_restrito();
    sEdit1->setEnabled(!restrito);
    sEdit2->setEnabled(!restrito);
    QDialog::showEvent(e);
}

bool TGeraRelBaseForm::eventFilter(QObject* o, QEvent* e)
{
    if ((o == sEdit1 || numericas_.contains(o)) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // only digits (and commas in the company list) are typed; keys without text pass
        if (!t.isEmpty() && t.at(0).isPrint()) {
            for (QChar c : t)
                if (!(c >= u'0' && c <= u'9') && !(c == u',' && o == sEdit1))
                    return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<QList<int>> TGeraRelBaseForm::empresas() const
{
    QList<int> ids;
    const QString texto = sEdit1->text().trimmed();
    if (texto.isEmpty())
        return ids;
    for (const QString& parte : texto.split(u',')) {
        bool ok = false;
        const int id = parte.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        ids << id;
    }
    return ids;
}

QString TGeraRelBaseForm::condicaoEmpresa(const QString& coluna, QVariantHash& params) const
{
    const auto ids = empresas();
    if (!ids || ids->isEmpty())
        return {};
    QStringList nomes;
    for (int i = 0; i < ids->size(); ++i) {
        const QString nome = QStringLiteral("empresa%1").arg(i + 1);
        nomes << u':' + nome;
        params.insert(nome, ids->at(i));
    }
    return QStringLiteral(" and ") + coluna + QStringLiteral(" in (") + nomes.join(QStringLiteral(", ")) + u')';
}

QString TGeraRelBaseForm::idsEmpresa() const { return sEdit1->text(); }
QString TGeraRelBaseForm::nomesEmpresa() const { return sEdit2->text(); }

void TGeraRelBaseForm::atualizaNomesEmpresas()
{
    sEdit2->clear();
    const auto ids = empresas();
    if (ids && ids->isEmpty())
        return;
    if (!ids) {
        mostraErro(QStringLiteral("Lista de empresas inválida: %1").arg(sEdit1->text()));
        return;
    }
    QVariantHash params;
    const QString cond = condicaoEmpresa(QStringLiteral("idempresa"), params);
    try {
        sEdit2->setText(razoes_empresas(DM->Database, cond, params).join(QStringLiteral(", ")));
    } catch (const db::Error& e) {
        mostraErro(e.message());
    }
}

void TGeraRelBaseForm::defineOrdens(const QStringList& itens, int padrao)
{
    const int porColuna = 3;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], sRadioGroup2);
        b->setObjectName(QStringLiteral("sRadioGroup2_%1").arg(i));
        grupoOrdens_->addButton(b, i);
        ordens_->addWidget(b, i % porColuna, i / porColuna);
        b->setChecked(i == padrao);
    }
}

int TGeraRelBaseForm::ordem() const
{
    return std::max(0, grupoOrdens_->checkedId());
}

void TGeraRelBaseForm::ligaFuncionario(QLineEdit* id, QLineEdit* nome, const QString& tag, const QString& papel)
{
    id->installEventFilter(this);
    numericas_.insert(id);
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    connect(id, &QLineEdit::returnPressed, this, ui::slot([=, this] { funcionarioEnter(id, nome, tag, papel); }));
}

void TGeraRelBaseForm::funcionarioEnter(QLineEdit* id, QLineEdit* nome, const QString& tag, const QString& papel)
{
    nome->clear();
    if (id->text().trimmed().isEmpty()) {
        int escolhido = 0;
        QString n;
        if (buscaFuncionario() && buscaFuncionario()(this, tag, escolhido, n) && escolhido != 0) {
            id->setText(QString::number(escolhido));
            nome->setText(n);
        }
        return;
    }
    try {
        if (const auto n = funcionario_no_papel(DM->Database, DM->empresa(), papel, id->text().trimmed().toInt()))
            nome->setText(*n);
    } catch (const db::Error& e) {
        mostraErro(e.message());
    }
}

bool TGeraRelBaseForm::gerar()
{
    if (!empresas()) {
        mostraErro(QStringLiteral("Lista de empresas inválida: %1").arg(sEdit1->text()));
        return false;
    }
    // a date typed wrong is said, never taken for an empty filter
    for (ui::DateEdit* d : findChildren<ui::DateEdit*>())
        if (!d->confere())
            return false;
    try {
        gera();
    } catch (const db::Error& e) {
        mostraErro(e.message());
        return false;
    }
    return true;
}

QComboBox* TGeraRelBaseForm::lista(const QString& rotulo, const QStringList& itens, int padrao, const QString& nome,
                                   int linha, int coluna)
{
    auto* c = new QComboBox(grupoFiltros);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setCurrentIndex(padrao);
    auto* l = new QLabel(rotulo, grupoFiltros);
    l->setBuddy(c);
    filtros_->addWidget(l, linha, coluna * 2);
    filtros_->addWidget(c, linha, coluna * 2 + 1);
    return c;
}

QLineEdit* TGeraRelBaseForm::texto(const QString& rotulo, const QString& nome, int linha, int coluna)
{
    auto* e = new QLineEdit(grupoFiltros);
    e->setObjectName(nome);
    auto* l = new QLabel(rotulo, grupoFiltros);
    l->setBuddy(e);
    filtros_->addWidget(l, linha, coluna * 2);
    filtros_->addWidget(e, linha, coluna * 2 + 1);
    return e;
}

QString TGeraRelBaseForm::condicaoLista(const QComboBox* lista, const QString& coluna, const QString& param,
                                        QVariantHash& params)
{
    if (lista->currentIndex() <= 0)
        return {};
    params.insert(param, lista->currentText());
    return QStringLiteral(" and ") + coluna + QStringLiteral(" = :") + param;
}

QString TGeraRelBaseForm::condicaoContem(const QLineEdit* caixa, const QString& coluna, const QString& param,
                                         QVariantHash& params)
{
    const QString t = caixa->text().trimmed().toUpper();
    if (t.isEmpty())
        return {};
    params.insert(param, u'%' + db::likeEscape(t) + u'%');
    return QStringLiteral(" and upper(") + coluna + QStringLiteral(") like :") + param + QStringLiteral(" escape '\\'");
}

QString TGeraRelBaseForm::condicaoIgual(const QLineEdit* caixa, const QString& coluna, const QString& param,
                                        QVariantHash& params)
{
    if (caixa->text().isEmpty())
        return {};
    params.insert(param, caixa->text());
    return QStringLiteral(" and ") + coluna + QStringLiteral(" = :") + param;
}

QString TGeraRelBaseForm::condicaoId(const QLineEdit* caixa, const QString& coluna, const QString& param,
                                     QVariantHash& params)
{
    bool ok = false;
    const qlonglong id = caixa->text().trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    params.insert(param, id);
    return QStringLiteral(" and ") + coluna + QStringLiteral(" = :") + param;
}

QString TGeraRelBaseForm::condicaoPeriodo(const ui::DateEdit* de, const ui::DateEdit* ate, const QString& coluna,
                                          const QString& param, QVariantHash& params)
{
    if (de->date().isNull())
        return {};
    params.insert(param + u'1', de->date());
    if (ate->date().isNull())
        return QStringLiteral(" and ") + coluna + QStringLiteral(" >= :") + param + u'1';
    params.insert(param + u'2', ate->date());
    return QStringLiteral(" and ") + coluna + QStringLiteral(" between :") + param + QStringLiteral("1 and :") + param + u'2';
}

void TGeraRelBaseForm::liga(db::Query& q, const QVariantHash& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
}

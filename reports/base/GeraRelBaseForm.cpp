#include "reports/base/GeraRelBaseForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/base/RelBaseForm.h"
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
#include <QScopeGuard>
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

    empresa_ = new QLineEdit(this);
    empresa_->setObjectName(QStringLiteral("sEdit1"));
    empresa_->setMaximumWidth(110);
    empresa_->installEventFilter(this);
    nomesEmpresa_ = new QLineEdit(this);
    nomesEmpresa_->setObjectName(QStringLiteral("sEdit2"));
    nomesEmpresa_->setReadOnly(true);
    nomesEmpresa_->setFocusPolicy(Qt::NoFocus);
    titulo_ = new QLineEdit(titulo, this);
    titulo_->setObjectName(QStringLiteral("sEdit7"));
    connect(empresa_, &QLineEdit::editingFinished, this, ui::slot([this] { atualizaNomesEmpresas(); }));

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    topo->addWidget(empresa_, 0, 1);
    topo->addWidget(nomesEmpresa_, 0, 2);
    rotuloTitulo_ = new QLabel(QStringLiteral("Título Relatório"), this);
    topo->addWidget(rotuloTitulo_, 1, 0);
    topo->addWidget(titulo_, 1, 1, 1, 2);
    topo->setColumnStretch(2, 1);

    grupoFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    grupoFiltros->setObjectName(QStringLiteral("gbFiltros"));
    filtros_ = new QGridLayout(grupoFiltros);

    grupoOrdem_ = new QGroupBox(QStringLiteral("Ordenar por"), this);
    grupoOrdem_->setObjectName(QStringLiteral("sRadioGroup2"));
    ordens_ = new QGridLayout(grupoOrdem_);
    botoesOrdem_ = new QButtonGroup(this);

    auto* botaoGerar = new QPushButton(QStringLiteral("Gerar"), this);
    botaoGerar->setObjectName(QStringLiteral("sBitBtn1"));
    botaoGerar->setAutoDefault(false);
    auto* botaoFechar = new QPushButton(QStringLiteral("Fechar"), this);
    botaoFechar->setObjectName(QStringLiteral("sBitBtn2"));
    botaoFechar->setAutoDefault(false);
    connect(botaoGerar, &QPushButton::clicked, this, ui::slot([this] { gerar(); }));
    connect(botaoFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(botaoGerar);
    botoes->addWidget(botaoFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(grupoFiltros);
    layout->addWidget(grupoOrdem_);
    layout->addStretch();
    layout->addLayout(botoes);
    resize(620, 420);
}

TGeraRelBaseForm::~TGeraRelBaseForm()
{
    // Hiding the dialog takes the focus from the company box, whose editingFinished would reach
    // this dialog after its own destructor has run.
    empresa_->disconnect(this);
}

void TGeraRelBaseForm::defineEmpresa(int id, const QString& nome)
{
    defineEmpresa(QString::number(id), nome);
}

void TGeraRelBaseForm::defineEmpresa(const QString& id, const QString& nome)
{
    empresa_->setText(id);
    nomesEmpresa_->setText(nome);
}

void TGeraRelBaseForm::showEvent(QShowEvent* e)
{
    const bool restrito = trava_ && usuario_restrito();
    empresa_->setEnabled(!restrito);
    nomesEmpresa_->setEnabled(!restrito);
    grupoOrdem_->setVisible(!botoesOrdem_->buttons().isEmpty());
    QDialog::showEvent(e);
}

bool TGeraRelBaseForm::eventFilter(QObject* o, QEvent* e)
{
    if ((o == empresa_ || numericas_.contains(o)) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // only digits (and commas in the company list) are typed; keys without text pass
        if (!t.isEmpty() && t.at(0).isPrint()) {
            for (QChar c : t)
                if (!(c >= u'0' && c <= u'9') && !(c == u',' && o == empresa_))
                    return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<QList<int>> TGeraRelBaseForm::empresas() const
{
    QList<int> ids;
    const QString texto = empresa_->text().trimmed();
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

void TGeraRelBaseForm::mostraEmpresaInvalida() const
{
    mostraErro(QStringLiteral("Lista de empresas inválida: %1").arg(empresa_->text()));
}

void TGeraRelBaseForm::atualizaNomesEmpresas()
{
    nomesEmpresa_->clear();
    const auto ids = empresas();
    if (ids && ids->isEmpty())
        return;
    if (!ids) {
        mostraEmpresaInvalida();
        return;
    }
    try {
        nomesEmpresa_->setText(razoes_empresas(DM->Database, *ids).join(QStringLiteral(", ")));
    } catch (const db::Error& e) {
        mostraErro(e.message());
    }
}

void TGeraRelBaseForm::semTitulo(const QString& titulo)
{
    titulo_->setText(titulo);
    titulo_->hide();
    rotuloTitulo_->hide();
}

void TGeraRelBaseForm::defineOrdens(const QStringList& itens, int padrao)
{
    const int porColuna = 3;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], grupoOrdem_);
        b->setObjectName(QStringLiteral("sRadioGroup2_%1").arg(i));
        botoesOrdem_->addButton(b, i);
        ordens_->addWidget(b, i % porColuna, i / porColuna);
        b->setChecked(i == padrao);
    }
}

int TGeraRelBaseForm::ordem() const
{
    return std::max(0, botoesOrdem_->checkedId());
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

bool TGeraRelBaseForm::periodoEmOrdem(const QDate& de, const QDate& ate)
{
    if (de.isValid() && ate.isValid() && de > ate) {
        ui::mensagem(QStringLiteral("A data inicial não pode ser maior que a data final."), QStringLiteral("Atenção"),
                     ui::Icon::Warning);
        return false;
    }
    return true;
}

bool TGeraRelBaseForm::gerar()
{
    if (!empresas()) {
        mostraEmpresaInvalida();
        return false;
    }
    // a date typed wrong is said, never taken for an empty filter
    for (ui::DateEdit* d : findChildren<ui::DateEdit*>())
        if (!d->confere())
            return false;
    if (!confere())
        return false;
    try {
        gera();
    } catch (const db::Error& e) {
        mostraErro(e.message());
        return false;
    }
    return true;
}

void TGeraRelBaseForm::gera()
{
    const db::Consulta c = consulta();
    db::Query q(DM->Database, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    const std::unique_ptr<TRelBaseForm> rel = relatorio();
    rel->setTitulo(titulo_->text());
    rel->setEmpresa(empresa_->text(), nomesEmpresa_->text());
    const report::Document doc = monta(*rel, q);
    auto* botao = findChild<QPushButton*>(QStringLiteral("sBitBtn1"));
    const bool ligado = botao->isEnabled();
    if (desligaNaPrevia_)
        botao->setEnabled(false);
    // enabled again however the preview ends
    const auto religa = qScopeGuard([botao, ligado] { botao->setEnabled(ligado); });
    rel->visualiza(doc, this);
}

report::Document TGeraRelBaseForm::monta(TRelBaseForm& rel, db::Query& q) const { return rel.gera(q); }

QString TGeraRelBaseForm::escolha(const QComboBox* lista)
{
    return lista->currentIndex() > 0 ? lista->currentText() : QString();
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

QLineEdit* TGeraRelBaseForm::vendedor(int linha, const QString& tag, const QString& nomeId, const QString& nomeNome)
{
    QLineEdit* id = texto(QStringLiteral("Vendedor"), nomeId, linha);
    id->setMaximumWidth(90);
    auto* nome = new QLineEdit(grupoFiltros);
    nome->setObjectName(nomeNome);
    filtros_->addWidget(nome, linha, 2, 1, 2);
    ligaFuncionario(id, nome, tag);
    return id;
}

std::optional<qlonglong> TGeraRelBaseForm::idDe(const QLineEdit* id)
{
    bool numero = false;
    const qlonglong n = id->text().trimmed().toLongLong(&numero);
    return numero ? std::optional<qlonglong>(n) : std::nullopt;
}

report::Document TGeraRelBaseForm::comLinhas(TRelBaseForm& rel, db::Query& q, const AntesDeMontar& antes)
{
    if (!q.isOpen())
        q.open();
    const QStringList colunas = q.columns();
    std::vector<QVariantList> linhas = q.fetchAll();
    antes(colunas, linhas);
    return rel.gera(colunas, std::move(linhas));
}

void TGeraRelBaseForm::periodo(ui::DateEdit*& de, ui::DateEdit*& ate, int linha, int coluna, int colunas, bool rotulos)
{
    de = new ui::DateEdit(grupoFiltros);
    de->setObjectName(QStringLiteral("sDateEdit1"));
    ate = new ui::DateEdit(grupoFiltros);
    ate->setObjectName(QStringLiteral("sDateEdit2"));
    auto* datas = new QHBoxLayout;
    if (rotulos)
        datas->addWidget(new QLabel(QStringLiteral("Período Inicial:"), grupoFiltros));
    datas->addWidget(de);
    datas->addWidget(new QLabel(rotulos ? QStringLiteral("Período Final:") : QStringLiteral("à"), grupoFiltros));
    datas->addWidget(ate);
    datas->addStretch();
    filtros_->addLayout(datas, linha, coluna, 1, colunas);
}

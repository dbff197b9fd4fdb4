#include "registries/clientes/CadCliForm.h"

#include "core/DM.h"
#include "core/DM_LISTA.h"
#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/CliParForm.h"
#include "registries/clientes/clientes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QStringList kUfs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
const QString kEmBreve = QStringLiteral("Disponível em breve");

QString texto(db::Query& q, const char* coluna)
{
    if (!q.isOpen() || q.eof() || q.columnIndex(QString::fromLatin1(coluna)) < 0)
        return {};
    return q.value(QString::fromLatin1(coluna)).toString();
}

// A combo shows a stored value even when its list no longer has it.
void poeCombo(QComboBox* c, const QString& v)
{
    if (c->isEditable()) {
        c->setCurrentText(v);
        return;
    }
    int i = c->findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0 && !v.isEmpty()) {
        c->addItem(v);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i < 0 ? c->findText(QString()) : i);
}

bool mesmoValor(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull() || !a.isValid() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool nb = b.isNull() || !b.isValid() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (na || nb)
        return na == nb;
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return qAbs(a.toDouble() - b.toDouble()) < 0.005; // what the box shows
    return a.toString() == b.toString();
}

// Long texts are cut where the column ends instead of failing the save.
void limitaMemo(QPlainTextEdit* m, int max)
{
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, max] {
        if (m->toPlainText().size() <= max)
            return;
        QSignalBlocker b(m);
        m->setPlainText(m->toPlainText().left(max));
        m->moveCursor(QTextCursor::End);
    });
}
} // namespace

struct TCadCliForm::Campo
{
    enum Tipo { Texto, Inteiro, Data, Valor, Combo, Memo, SimNao };
    QString coluna;
    QWidget* w;
    Tipo tipo;

    QVariant le() const
    {
        switch (tipo) {
        case Texto: {
            const QString t = static_cast<QLineEdit*>(w)->text();
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case Inteiro: {
            bool ok = false;
            const int v = static_cast<QLineEdit*>(w)->text().trimmed().toInt(&ok);
            return ok ? QVariant(v) : QVariant();
        }
        case Data: {
            const QDate d = static_cast<ui::DateEdit*>(w)->date();
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case Valor: return static_cast<ui::MoneyEdit*>(w)->value();
        case Combo: {
            const QString t = static_cast<QComboBox*>(w)->currentText();
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case Memo: {
            const QString t = static_cast<QPlainTextEdit*>(w)->toPlainText();
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case SimNao: return QString(static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        }
        return {};
    }

    void poe(const QVariant& v) const
    {
        switch (tipo) {
        case Texto:
        case Inteiro: static_cast<QLineEdit*>(w)->setText(v.isNull() ? QString() : v.toString()); break;
        case Data: static_cast<ui::DateEdit*>(w)->setDate(v.toDate()); break;
        case Valor: static_cast<ui::MoneyEdit*>(w)->setValue(v); break;
        case Combo: poeCombo(static_cast<QComboBox*>(w), v.toString()); break;
        case Memo: static_cast<QPlainTextEdit*>(w)->setPlainText(v.toString()); break;
        case SimNao: static_cast<QCheckBox*>(w)->setChecked(v.toString() == QLatin1String("S")); break;
        }
    }
};

// The contracts and the equipment tabs: a grid of the client's rows over the fields of one row,
// which are enabled only between "Cadastrar"/"Alterar" and confirm/cancel.
struct TCadCliForm::Detalhe
{
    QString tabela, prefixo, id;
    db::Record reg;
    std::vector<Campo> campos;
    std::vector<std::pair<QString, QString>> colunasGrade; // column, caption
    QTableWidget* grade = nullptr;
    QWidget* painel = nullptr;
    QPushButton *cadastrar = nullptr, *alterar = nullptr, *excluir = nullptr, *confirmar = nullptr, *cancelar = nullptr;
    QStringList colunas;
    std::vector<db::Row> linhas;
    bool editando = false;

    Detalhe(const QString& t, const QString& p, const QString& i) : tabela(t), prefixo(p), id(i), reg(DM->registro(t)) {}
    QVariant valor(int linha, const QString& col) const
    {
        const int c = colunas.indexOf(col);
        return linha >= 0 && linha < int(linhas.size()) && c >= 0 ? linhas[size_t(linha)][c] : QVariant();
    }
    int atual() const { return grade->currentRow() < int(linhas.size()) ? grade->currentRow() : -1; }
};

TCadCliForm::TCadCliForm(int idcliente, ClienteGravado* receptor, QWidget* parent)
    : QDialog(parent), cliente_(DM->registro(QStringLiteral("CLIENTES"))), receptor_(receptor)
{
    setObjectName(QStringLiteral("CadCliForm"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    contratos_ = std::make_unique<Detalhe>(QStringLiteral("CONTRATOSCLI"), QStringLiteral("ctr_"), QStringLiteral("IDCONTRATOSCLI"));
    equipamentos_ = std::make_unique<Detalhe>(QStringLiteral("EQUIPCLI"), QStringLiteral("eq_"), QStringLiteral("IDEQUIPCLI"));
    if (idcliente == 0 || !cliente_.load(idcliente))
        inicia_cliente(cliente_);
    monta();
    abre();
}

TCadCliForm::~TCadCliForm() = default;

// ---------------------------------------------------------------------------------------------
// Building the window

namespace {
struct Montador
{
    QWidget* pai;
    std::vector<TCadCliForm::Campo>& campos;
    QString prefixo;

    template <class W>
    W* nomeia(W* w, const QString& coluna)
    {
        w->setObjectName(prefixo + coluna);
        return w;
    }
    QLineEdit* texto(const QString& coluna, int max)
    {
        auto* e = nomeia(new QLineEdit(pai), coluna);
        e->setMaxLength(max);
        campos.push_back({coluna, e, TCadCliForm::Campo::Texto});
        return e;
    }
    QLineEdit* inteiro(const QString& coluna)
    {
        auto* e = nomeia(new QLineEdit(pai), coluna);
        e->setValidator(new QIntValidator(e));
        campos.push_back({coluna, e, TCadCliForm::Campo::Inteiro});
        return e;
    }
    ui::DateEdit* data(const QString& coluna)
    {
        auto* e = nomeia(new ui::DateEdit(pai), coluna);
        campos.push_back({coluna, e, TCadCliForm::Campo::Data});
        return e;
    }
    ui::MoneyEdit* valor(const QString& coluna)
    {
        auto* e = nomeia(new ui::MoneyEdit(pai), coluna);
        campos.push_back({coluna, e, TCadCliForm::Campo::Valor});
        return e;
    }
    QComboBox* combo(const QString& coluna, const QStringList& itens, bool editavel = false, int max = 0)
    {
        auto* c = nomeia(new QComboBox(pai), coluna);
        c->addItems(itens);
        c->setEditable(editavel);
        if (editavel && max > 0)
            c->lineEdit()->setMaxLength(max);
        c->setMaxVisibleItems(20);
        campos.push_back({coluna, c, TCadCliForm::Campo::Combo});
        return c;
    }
    QPlainTextEdit* memo(const QString& coluna, int max)
    {
        auto* m = nomeia(new QPlainTextEdit(pai), coluna);
        m->setTabChangesFocus(true);
        limitaMemo(m, max);
        campos.push_back({coluna, m, TCadCliForm::Campo::Memo});
        return m;
    }
    QCheckBox* simNao(const QString& coluna, const QString& rotulo)
    {
        auto* c = nomeia(new QCheckBox(rotulo, pai), coluna);
        campos.push_back({coluna, c, TCadCliForm::Campo::SimNao});
        return c;
    }
};

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, bool ativo = true)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setEnabled(ativo);
    if (!ativo)
        b->setToolTip(kEmBreve);
    return b;
}

// Adds label/widget pairs to one row of a grid, each widget spanning `span` columns.
struct Linha
{
    QString rotulo;
    QWidget* w;
    int span = 1;
};
void linha(QGridLayout* g, int r, std::initializer_list<Linha> itens)
{
    int c = 0;
    for (const Linha& l : itens) {
        if (!l.rotulo.isNull()) {
            auto* lb = new QLabel(l.rotulo, g->parentWidget());
            lb->setObjectName(QStringLiteral("lb_") + l.w->objectName());
            g->addWidget(lb, r, c++, Qt::AlignRight | Qt::AlignVCenter);
        }
        g->addWidget(l.w, r, c, 1, l.span);
        c += l.span;
    }
}

QGroupBox* grupo(QWidget* pai, const QString& titulo, QGridLayout*& g)
{
    auto* gb = new QGroupBox(titulo, pai);
    g = new QGridLayout(gb);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    return gb;
}
} // namespace

void TCadCliForm::monta()
{
    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("PageControl1"));
    paginas_->addTab(montaPrincipal(), QStringLiteral("&1. Dados Principais"));
    paginas_->addTab(montaOutros(), QStringLiteral("&2. Outros Dados"));
    paginas_->addTab(montaObservacoes(), QStringLiteral("&3. Observações"));
    paginas_->addTab(montaExtras(), QStringLiteral("&4. Campos Extras"));
    paginas_->addTab(montaContratos(), QStringLiteral("&5. Contratos Mensais"));
    paginas_->addTab(montaEquipamentos(), QStringLiteral("&6. Equipamentos (OS)"));

    gravar_ = botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar [Alt + Enter]"));
    cancelar_ = botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar [ESC]"));
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { reject(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(paginas_, 1);
    todo->addLayout(botoes);

    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(900, 640);
}

QWidget* TCadCliForm::montaPrincipal()
{
    auto* p = new QWidget;
    Montador m{p, campos_, QString()};
    auto* v = new QVBoxLayout(p);
    QGridLayout* g;

    auto* ident = grupo(p, QStringLiteral("Identificação"), g);
    m.pai = ident;
    auto* cod = m.texto(QStringLiteral("COD"), 20);
    cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cod));
    cod->setMaximumWidth(90);
    auto* tipo = m.combo(QStringLiteral("TIPO"), {QStringLiteral("F"), QStringLiteral("J")});
    auto* datacad = m.data(QStringLiteral("DATACAD"));
    datacad->setReadOnly(true);
    datacad->setFocusPolicy(Qt::NoFocus);
    auto* categoria = m.combo(QStringLiteral("CATEGORIA"), {});
    auto* razao = m.texto(QStringLiteral("RAZAO"), 150);
    focoNome_ = razao;
    auto* contato = m.texto(QStringLiteral("CONTATO"), 100);
    auto* fantasia = m.texto(QStringLiteral("FANTASIA"), 150);
    auto* nasc = m.data(QStringLiteral("DATANASC"));
    auto* doc = m.texto(QStringLiteral("CNPJCPF"), 30);
    auto* btCnpj = botao(ident, QStringLiteral("bt_buscacnpj"), QStringLiteral("Buscar CNPJ"), false);
    auto* rg = m.texto(QStringLiteral("RG"), 30);
    auto* ie = m.texto(QStringLiteral("IE"), 30);
    auto* im = m.texto(QStringLiteral("IM"), 30);
    auto* suframa = m.texto(QStringLiteral("SUFRAMA"), 30);
    auto* tpcontr = m.combo(QStringLiteral("TPCONTR"), {QString(), QStringLiteral("Contribuinte ICMS"),
                                                         QStringLiteral("Contribuinte ISENTO"), QStringLiteral("Não Contribuinte")});
    linha(g, 0, {{QStringLiteral("Código:"), cod}, {QStringLiteral("Tipo:"), tipo}, {QStringLiteral("Cadastro:"), datacad},
                 {QStringLiteral("Categoria:"), categoria}});
    linha(g, 1, {{QStringLiteral("Razão Social / Nome:"), razao, 5}, {QStringLiteral("Contato:"), contato}});
    linha(g, 2, {{QStringLiteral("Nome Fantasia:"), fantasia, 5}, {QStringLiteral("Nascimento:"), nasc}});
    linha(g, 3, {{QStringLiteral("CNPJ / CPF:"), doc}, {QString(), btCnpj}, {QStringLiteral("RG:"), rg}, {QStringLiteral("IE:"), ie},
                 {QString(), new QWidget(ident)}});
    linha(g, 4, {{QStringLiteral("IM:"), im}, {QStringLiteral("Suframa:"), suframa, 2}, {QStringLiteral("Contribuinte:"), tpcontr, 3}});
    v->addWidget(ident);

    auto* fones = grupo(p, QStringLiteral("Telefones / Internet"), g);
    m.pai = fones;
    const QStringList tipos = {QString(), QStringLiteral("Residencial"), QStringLiteral("Comercial"),
                               QStringLiteral("Celular"), QStringLiteral("Fax")};
    const QStringList ops = {QString(), "TIM", "Claro", "Vivo", "OI", "Nextel", "GVT", "Embratel", "Net", "Telefonica", "Outra"};
    for (int i = 1; i <= 3; ++i) {
        auto* f = m.texto(QStringLiteral("FONE%1").arg(i), 15);
        auto* t = m.combo(QStringLiteral("FONE%1TIPO").arg(i), tipos);
        auto* o = m.combo(QStringLiteral("FONE%1OP").arg(i), ops);
        linha(g, i - 1, {{QStringLiteral("Fone %1:").arg(i, 2, 10, QLatin1Char('0')), f}, {QString(), t}, {QString(), o}});
    }
    auto* e1 = m.texto(QStringLiteral("EMAIL1"), 150);
    auto* e2 = m.texto(QStringLiteral("EMAIL2"), 150);
    auto* site = m.texto(QStringLiteral("SITE"), 150);
    g->addWidget(new QLabel(QStringLiteral("E-mail 01:"), fones), 0, 6, Qt::AlignRight);
    g->addWidget(e1, 0, 7);
    g->addWidget(new QLabel(QStringLiteral("E-mail 02:"), fones), 1, 6, Qt::AlignRight);
    g->addWidget(e2, 1, 7);
    g->addWidget(new QLabel(QStringLiteral("Site:"), fones), 2, 6, Qt::AlignRight);
    g->addWidget(site, 2, 7);
    g->setColumnStretch(7, 1);
    v->addWidget(fones);

    auto* ender = grupo(p, QStringLiteral("Endereço"), g);
    m.pai = ender;
    auto* cep = m.texto(QStringLiteral("CEP"), 10);
    auto* btCep = botao(ender, QStringLiteral("bt_cep"), QStringLiteral("Localizar CEP"), false);
    auto* btMapa = botao(ender, QStringLiteral("bt_mapa"), QStringLiteral("Visualizar Mapa"), false);
    auto* endereco = m.texto(QStringLiteral("ENDERECO"), 150);
    auto* numero = m.texto(QStringLiteral("NUMERO"), 10);
    auto* bairro = m.texto(QStringLiteral("BAIRRO"), 80);
    auto* complemento = m.texto(QStringLiteral("COMPLEMENTO"), 100);
    auto* uf = m.combo(QStringLiteral("UF"), QStringList{QString()} + kUfs);
    auto* cidade = m.combo(QStringLiteral("CIDADE"), {QString()});
    cidade->setMinimumWidth(220);
    auto* pais = m.texto(QStringLiteral("PAIS"), 50);
    auto* paiscod = m.texto(QStringLiteral("PAISCOD"), 10);
    linha(g, 0, {{QStringLiteral("CEP:"), cep}, {QString(), btCep}, {QString(), btMapa}, {QStringLiteral("Endereço:"), endereco, 3},
                 {QStringLiteral("Número:"), numero}});
    linha(g, 1, {{QStringLiteral("Bairro:"), bairro, 3}, {QStringLiteral("Complemento:"), complemento, 3}});
    linha(g, 2, {{QStringLiteral("UF:"), uf}, {QStringLiteral("Cidade:"), cidade, 2}, {QStringLiteral("País:"), pais},
                 {QStringLiteral("Código do País:"), paiscod}});
    g->setColumnStretch(5, 1);
    v->addWidget(ender);

    auto* sit = grupo(p, QStringLiteral("Situação"), g);
    m.pai = sit;
    auto* status = m.combo(QStringLiteral("BLOQUEADO"), {QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")});
    auto* motivo = m.texto(QStringLiteral("MOTIVOBLOQUEIO"), 150);
    auto* credito = m.valor(QStringLiteral("LIMITECRED"));
    auto* spc = botao(sit, QStringLiteral("bt_spc"), QStringLiteral("SPC (CDL)"), false);
    linha(g, 0, {{QStringLiteral("Status:"), status}, {QStringLiteral("Motivo:"), motivo}, {QStringLiteral("Crédito:"), credito},
                 {QString(), spc}});
    g->setColumnStretch(3, 1);
    v->addWidget(sit);
    v->addStretch(1);

    connect(tipo, &QComboBox::currentIndexChanged, this, [this] { regraTipo(); });
    connect(uf, &QComboBox::currentIndexChanged, this, [this] { regraUf(); });
    connect(status, &QComboBox::currentIndexChanged, this, [this] { regraStatus(); });
    return p;
}

QWidget* TCadCliForm::montaOutros()
{
    auto* p = new QWidget;
    Montador m{p, campos_, QString()};
    auto* v = new QVBoxLayout(p);
    QGridLayout* g;

    auto* pf = grupo(p, QStringLiteral("Pessoa Física"), g);
    m.pai = pf;
    linha(g, 0, {{QStringLiteral("Nome do Pai:"), m.texto(QStringLiteral("PFIS_NOMEPAI"), 100)},
                 {QStringLiteral("Nome da Mãe:"), m.texto(QStringLiteral("PFIS_NOMEMAE"), 100)}});
    linha(g, 1, {{QStringLiteral("Cônjuge:"), m.texto(QStringLiteral("PFIS_NOMECONJ"), 100)},
                 {QStringLiteral("Local de Trabalho:"), m.texto(QStringLiteral("PFIS_LOCALTRAB"), 100)}});
    linha(g, 2, {{QStringLiteral("Profissão:"), m.texto(QStringLiteral("PFIS_PROFISSAO"), 100)}});
    v->addWidget(pf);

    auto* ent = grupo(p, QStringLiteral("Endereço de Entrega"), g);
    m.pai = ent;
    auto* entCep = m.texto(QStringLiteral("ENT_CEP"), 10);
    auto* entEnd = m.texto(QStringLiteral("ENT_ENDERECO"), 150);
    auto* entNum = m.texto(QStringLiteral("ENT_NUMERO"), 10);
    auto* entBairro = m.texto(QStringLiteral("ENT_BAIRRO"), 80);
    auto* entCompl = m.texto(QStringLiteral("ENT_COMPLEMENTO"), 100);
    auto* entUf = m.combo(QStringLiteral("ENT_UF"), QStringList{QString()} + kUfs);
    auto* entCid = m.combo(QStringLiteral("ENT_CIDADE"), {QString()});
    entCid->setMinimumWidth(220);
    linha(g, 0, {{QStringLiteral("CEP:"), entCep}, {QStringLiteral("Endereço:"), entEnd, 3}, {QStringLiteral("Número:"), entNum}});
    linha(g, 1, {{QStringLiteral("Bairro:"), entBairro}, {QStringLiteral("Complemento:"), entCompl, 3}});
    linha(g, 2, {{QStringLiteral("UF:"), entUf}, {QStringLiteral("Cidade:"), entCid, 3}});
    v->addWidget(ent);
    connect(entUf, &QComboBox::currentIndexChanged, this, [this, entUf, entCid] {
        if (!carregando_)
            carregaCidades(entCid, entUf->currentText());
    });

    auto* pj = grupo(p, QStringLiteral("Pessoa Jurídica"), g);
    m.pai = pj;
    linha(g, 0, {{QStringLiteral("Regime Tributário:"), m.combo(QStringLiteral("PJUR_TIPOEMPRESA"),
                                                                 {QString(), QStringLiteral("Simples Nacional"),
                                                                  QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real")})},
                 {QStringLiteral("Fundação:"), m.data(QStringLiteral("PJUR_DATAFUNDACAO"))},
                 {QStringLiteral("Atividade Econômica:"), m.texto(QStringLiteral("PJUR_ATIECONOMICA"), 150)}});
    linha(g, 1, {{QStringLiteral("Sócio 01:"), m.texto(QStringLiteral("SOCIO1"), 100), 3},
                 {QStringLiteral("CPF:"), m.texto(QStringLiteral("SOCIO1CPF"), 30)}});
    linha(g, 2, {{QStringLiteral("Sócio 02:"), m.texto(QStringLiteral("SOCIO2"), 100), 3},
                 {QStringLiteral("CPF:"), m.texto(QStringLiteral("SOCIO2CPF"), 30)}});
    v->addWidget(pj);

    auto* com = grupo(p, QStringLiteral("Comercial"), g);
    m.pai = com;
    auto* especie = m.combo(QStringLiteral("ESPECIE"), {});
    auto* condCod = m.texto(QStringLiteral("CONDPAGTO"), 2);
    condCod->setMaximumWidth(50);
    auto* condDesc = m.combo(QStringLiteral("CONDPAGTODESC"), {});
    condDesc->setMinimumWidth(160);
    auto* rota = m.combo(QStringLiteral("ROTAENTREGA"), {});
    auto* posicao = m.inteiro(QStringLiteral("POSICAOENTREGA"));
    posicao->setReadOnly(true);
    posicao->setFocusPolicy(Qt::NoFocus);
    auto* contab = m.inteiro(QStringLiteral("CONTABILIDADE"));
    auto* param = botao(com, QStringLiteral("bt_parametros"), QStringLiteral("Parâmetros Integração"));
    connect(param, &QPushButton::clicked, this, [this] { abre_parametros_cliente(cliente_, this); });
    linha(g, 0, {{QStringLiteral("Referências Comerciais:"), m.texto(QStringLiteral("REFCOMERCIAIS"), 200), 5}});
    linha(g, 1, {{QStringLiteral("Espécie / Forma de Pagamento - Padrão:"), especie},
                 {QStringLiteral("Condições de Pagto - Padrão:"), condCod}, {QString(), condDesc}});
    linha(g, 2, {{QStringLiteral("Rota de Entrega:"), rota}, {QStringLiteral("Posição Entrega:"), posicao}});
    linha(g, 3, {{QStringLiteral("Integração Contábil:"), contab}, {QString(), param}});
    v->addWidget(com);
    v->addStretch(1);

    connect(especie, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            especieMudou();
    });
    connect(condDesc, &QComboBox::activated, this, [this] { condicaoEscolhida(); });
    return p;
}

QWidget* TCadCliForm::montaObservacoes()
{
    auto* p = new QWidget;
    Montador m{p, campos_, QString()};
    auto* v = new QVBoxLayout(p);
    v->addWidget(m.memo(QStringLiteral("ANOTACOES"), 5000), 1);
    v->addWidget(new QLabel(QStringLiteral("* Ctrl + Enter para pular linha "), p));
    return p;
}

QWidget* TCadCliForm::montaExtras()
{
    auto* p = new QWidget;
    Montador m{p, campos_, QString()};
    auto* g = new QGridLayout(p);
    for (int i = 1; i <= 10; ++i) {
        auto* lb = new QLabel(texto(DM->ConfigCliQuery, QStringLiteral("CAMPO%1").arg(i).toLatin1().constData()), p);
        lb->setObjectName(QStringLiteral("lb_CAMPO%1").arg(i));
        g->addWidget(lb, i - 1, 0, Qt::AlignRight);
        g->addWidget(m.texto(QStringLiteral("CAMPO%1").arg(i), 200), i - 1, 1);
    }
    g->setRowStretch(10, 1);
    return p;
}

namespace {
QWidget* barraDetalhe(QWidget* pai, TCadCliForm::Detalhe& d)
{
    auto* barra = new QWidget(pai);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    const QString p = d.prefixo;
    d.cadastrar = botao(barra, QStringLiteral("bt_%1cadastrar").arg(p), QStringLiteral("Cadastrar"));
    d.alterar = botao(barra, QStringLiteral("bt_%1alterar").arg(p), QStringLiteral("Alterar"));
    d.excluir = botao(barra, QStringLiteral("bt_%1excluir").arg(p), QStringLiteral("Excluir"));
    d.confirmar = botao(barra, QStringLiteral("bt_%1confirmar").arg(p), QString());
    d.confirmar->setIcon(barra->style()->standardIcon(QStyle::SP_DialogApplyButton));
    d.confirmar->setToolTip(QStringLiteral("Confirmar"));
    d.cancelar = botao(barra, QStringLiteral("bt_%1cancelar").arg(p), QString());
    d.cancelar->setIcon(barra->style()->standardIcon(QStyle::SP_DialogCancelButton));
    d.cancelar->setToolTip(QStringLiteral("Cancelar"));
    for (QPushButton* b : {d.cadastrar, d.alterar, d.excluir, d.confirmar, d.cancelar})
        h->addWidget(b);
    h->addStretch(1);
    return barra;
}

QTableWidget* gradeDetalhe(QWidget* pai, TCadCliForm::Detalhe& d)
{
    auto* t = new QTableWidget(0, int(d.colunasGrade.size()), pai);
    t->setObjectName(QStringLiteral("grid_") + d.tabela.toLower());
    QStringList titulos;
    for (const auto& c : d.colunasGrade)
        titulos << c.second;
    t->setHorizontalHeaderLabels(titulos);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    d.grade = t;
    return t;
}
} // namespace

QWidget* TCadCliForm::montaContratos()
{
    Detalhe& d = *contratos_;
    d.colunasGrade = {{"NUMERO", "Número"}, {"DATAINICIO", "Inicio"}, {"DATAFINAL", "Encerramento"},
                      {"DIAVENCTO", "Dia Vencto"}, {"VALOR", "Valor"}, {"STATUS", "Status"}};
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(gradeDetalhe(p, d), 1);
    v->addWidget(barraDetalhe(p, d));

    auto* abas = new QTabWidget(p);
    abas->setObjectName(QStringLiteral("ctr_paginas"));
    d.painel = abas;
    auto* dados = new QWidget;
    Montador m{dados, d.campos, d.prefixo};
    auto* g = new QGridLayout(dados);
    auto* numero = m.texto(QStringLiteral("NUMERO"), 30);
    auto* descritivo = m.texto(QStringLiteral("DESCRITIVO"), 200);
    auto* categoria = m.combo(QStringLiteral("CATEGORIA"), {});
    auto* valor = m.valor(QStringLiteral("VALOR"));
    auto* dia = m.texto(QStringLiteral("DIAVENCTO"), 2);
    dia->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), dia));
    dia->setMaximumWidth(50);
    auto* inicio = m.data(QStringLiteral("DATAINICIO"));
    auto* vencto = m.data(QStringLiteral("DATAVENCTO"));
    auto* fim = m.data(QStringLiteral("DATAFINAL"));
    auto* status = m.combo(QStringLiteral("STATUS"), {QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")});
    auto* anota = m.memo(QStringLiteral("ANOTA"), 10000);
    anota->setMaximumHeight(70);
    auto* arq1 = m.texto(QStringLiteral("ARQ01"), 150);
    auto* arq2 = m.texto(QStringLiteral("ARQ02"), 150);
    linha(g, 0, {{QStringLiteral("Nº do Contrato:"), numero}, {QStringLiteral("Descritivo:"), descritivo, 3},
                 {QStringLiteral("Categoria:"), categoria}});
    linha(g, 1, {{QStringLiteral("Valor Parcela:"), valor}, {QStringLiteral("Dia de Vencimento:"), dia},
                 {QStringLiteral("Início Vigência:"), inicio}, {QStringLiteral("Vencimento:"), vencto}});
    linha(g, 2, {{QStringLiteral("Encerramento:"), fim}, {QStringLiteral("Status:"), status}});
    linha(g, 3, {{QStringLiteral("Anotações:"), anota, 7}});
    int r = 4;
    for (QLineEdit* arq : {arq1, arq2}) {
        arq->setReadOnly(true);
        auto* b = botao(dados, arq->objectName() + QStringLiteral("_bt"), QStringLiteral("..."));
        b->setMaximumWidth(30);
        connect(b, &QPushButton::clicked, this, [this, arq] {
            const QString f = ui::arquivoEscolher(this);
            if (f.isEmpty())
                return;
            // a cut path would point nowhere: refuse it instead
            if (f.size() > arq->maxLength()) {
                ui::aviso(QStringLiteral("O caminho do arquivo tem mais de %1 caracteres.").arg(arq->maxLength()));
                return;
            }
            arq->setText(f);
        });
        linha(g, r, {{r == 4 ? QStringLiteral("Arquivo 01:") : QStringLiteral("Arquivo 02:"), arq, 6}, {QString(), b}});
        ++r;
    }
    abas->addTab(dados, QStringLiteral("Dados do Contrato"));
    auto* nfse = new QWidget;
    m.pai = nfse;
    auto* gn = new QVBoxLayout(nfse);
    gn->addWidget(m.simNao(QStringLiteral("NFSE"), QStringLiteral("Gerar NFS-e")));
    gn->addWidget(new QLabel(QStringLiteral("Descrição dos Serviços"), nfse));
    gn->addWidget(m.memo(QStringLiteral("NFSEDESCRICAO"), 1000), 1);
    abas->addTab(nfse, QStringLiteral("Dados p/ NFS-e"));
    v->addWidget(abas);

    connect(d.cadastrar, &QPushButton::clicked, this, [this] { cadastraDetalhe(*contratos_); });
    connect(d.alterar, &QPushButton::clicked, this, [this] { alteraDetalhe(*contratos_); });
    connect(d.excluir, &QPushButton::clicked, this, [this] { excluiDetalhe(*contratos_); });
    connect(d.confirmar, &QPushButton::clicked, this, [this] { confirmaDetalhe(*contratos_); });
    connect(d.cancelar, &QPushButton::clicked, this, [this] { cancelaDetalhe(*contratos_); });
    connect(d.grade, &QTableWidget::doubleClicked, this, [this] { alteraDetalhe(*contratos_); });
    connect(d.grade, &QTableWidget::currentCellChanged, this, [this] { mostraDetalhe(*contratos_); });
    return p;
}

QWidget* TCadCliForm::montaEquipamentos()
{
    Detalhe& d = *equipamentos_;
    d.colunasGrade = {{"CODIGO", "Código"}, {"DESCRICAO", "Descrição"}, {"NSERIE", "Nº de Serie"}, {"STATUS", "Status"}};
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(gradeDetalhe(p, d), 1);
    v->addWidget(barraDetalhe(p, d));

    QGridLayout* g;
    auto* dados = grupo(p, QStringLiteral("Dados do Equipamento"), g);
    dados->setObjectName(QStringLiteral("eq_dados"));
    d.painel = dados;
    Montador m{dados, d.campos, d.prefixo};
    auto* codigo = m.texto(QStringLiteral("CODIGO"), 20);
    auto* descricao = m.texto(QStringLiteral("DESCRICAO"), 200);
    auto* serie = m.texto(QStringLiteral("NSERIE"), 30);
    auto* marca = m.combo(QStringLiteral("MARCA"), {}, true, 100);
    auto* volt = m.combo(QStringLiteral("VOLTAGEM"), {QString(), "110", "220", "380", "110/220"}, true, 10);
    auto* valor = m.valor(QStringLiteral("VALOR"));
    auto* garantia = m.data(QStringLiteral("DATAGARANTIA"));
    auto* status = m.combo(QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    auto* anota = m.memo(QStringLiteral("ANOTA"), 5000);
    anota->setMaximumHeight(70);
    linha(g, 0, {{QStringLiteral("Código:"), codigo}, {QStringLiteral("Descrição:"), descricao, 3}});
    linha(g, 1, {{QStringLiteral("Nº de Série:"), serie}, {QStringLiteral("Marca:"), marca}, {QStringLiteral("Voltagem:"), volt}});
    linha(g, 2, {{QStringLiteral("Valor:"), valor}, {QStringLiteral("Garantia até:"), garantia}, {QStringLiteral("Status:"), status}});
    linha(g, 3, {{QStringLiteral("Anotações:"), anota, 5}});

    QGridLayout* ga;
    auto* adicionais = grupo(dados, QStringLiteral("Adicionais"), ga);
    adicionais->setObjectName(QStringLiteral("eq_adicionais"));
    m.pai = adicionais;
    for (int i = 1; i <= 3; ++i) {
        const QString rotulo = texto(DM->ConfigQuery, QStringLiteral("OS_CAMPO%1").arg(i).toLatin1().constData());
        auto* e = m.texto(QStringLiteral("CAMPO%1").arg(i), 200);
        auto* lb = new QLabel(rotulo, adicionais);
        ga->addWidget(lb, i - 1, 0, Qt::AlignRight);
        ga->addWidget(e, i - 1, 1);
        lb->setVisible(!rotulo.isEmpty());
        e->setVisible(!rotulo.isEmpty());
    }
    adicionais->setVisible(texto(DM->ConfigQuery, "OS_CAMPOS") == QLatin1String("S"));
    g->addWidget(adicionais, 4, 0, 1, 6);
    v->addWidget(dados);

    connect(d.cadastrar, &QPushButton::clicked, this, [this] { cadastraDetalhe(*equipamentos_); });
    connect(d.alterar, &QPushButton::clicked, this, [this] { alteraDetalhe(*equipamentos_); });
    connect(d.excluir, &QPushButton::clicked, this, [this] { excluiDetalhe(*equipamentos_); });
    connect(d.confirmar, &QPushButton::clicked, this, [this] { confirmaDetalhe(*equipamentos_); });
    connect(d.cancelar, &QPushButton::clicked, this, [this] { cancelaDetalhe(*equipamentos_); });
    connect(d.grade, &QTableWidget::doubleClicked, this, [this] { alteraDetalhe(*equipamentos_); });
    connect(d.grade, &QTableWidget::currentCellChanged, this, [this] { mostraDetalhe(*equipamentos_); });
    return p;
}

// ---------------------------------------------------------------------------------------------
// Opening

void TCadCliForm::abre()
{
    const auto visivel = [](const char* c) { return texto(DM->ConfigCliQuery, c) != QLatin1String("2"); };
    const bool contratosNegados = texto(DM->AcessoQuery, "CAD_CLI_CM") == QLatin1String("2");
    paginas_->setTabVisible(3, visivel("VISIVELCAMPOS"));
    paginas_->setTabVisible(4, visivel("VISIVELCONTRATO") && !contratosNegados);
    paginas_->setTabVisible(5, visivel("VISIVELEQUIP"));

    carregando_ = true;
    const auto listas = listas_cliente(DM->Database, DM->empresa());
    const auto enche = [&listas](QComboBox* c, const char* tipo) {
        const QString atual = c->currentText();
        c->clear();
        c->addItems(listas.value(QString::fromLatin1(tipo)));
        poeCombo(c, atual);
    };
    enche(findChild<QComboBox*>(QStringLiteral("CATEGORIA")), "catc");
    enche(findChild<QComboBox*>(QStringLiteral("ESPECIE")), "ES");
    enche(findChild<QComboBox*>(QStringLiteral("ROTAENTREGA")), "ROTA");
    enche(findChild<QComboBox*>(QStringLiteral("ctr_CATEGORIA")), "catcr");
    enche(findChild<QComboBox*>(QStringLiteral("eq_MARCA")), "MARC");
    carregando_ = false;

    carregaCampos();

    auto* cod = findChild<QLineEdit*>(QStringLiteral("COD"));
    cod->setEnabled(novo() && texto(DM->ConfigQuery, "ATIVA_COD") == QLatin1String("S"));
    findChild<QPushButton*>(QStringLiteral("bt_spc"))->setVisible(!texto(DM->ConfigQuery, "SPCLOGIN").isEmpty());

    for (Detalhe* d : {contratos_.get(), equipamentos_.get()}) {
        carregaDetalhe(*d);
        estadoDetalhe(*d, false);
    }
    paginas_->setCurrentIndex(0);
}

void TCadCliForm::carregaCampos()
{
    carregando_ = true;
    // the state's cities first, so that the stored city finds its entry
    const QString uf = cliente_.value(QStringLiteral("UF")).toString();
    const QString entUf = cliente_.value(QStringLiteral("ENT_UF")).toString();
    carregaCidades(findChild<QComboBox*>(QStringLiteral("CIDADE")), uf);
    carregaCidades(findChild<QComboBox*>(QStringLiteral("ENT_CIDADE")), entUf);
    auto* condDesc = findChild<QComboBox*>(QStringLiteral("CONDPAGTODESC"));
    condDesc->clear();
    for (const CondicaoPagto& c : condicoes_da_especie(DM->Database, DM->empresa(), cliente_.value(QStringLiteral("ESPECIE")).toString()))
        condDesc->addItem(c.descricao, c.id);
    for (const Campo& c : campos_)
        c.poe(cliente_.value(c.coluna));
    carregando_ = false;
    regraTipo();
    regraUf();
    regraStatus();
}

// ---------------------------------------------------------------------------------------------
// Field rules

void TCadCliForm::regraTipo()
{
    const bool pf = findChild<QComboBox*>(QStringLiteral("TIPO"))->currentText() == QLatin1String("F");
    for (const char* c : {"RG", "DATANASC"})
        findChild<QWidget*>(QString::fromLatin1(c))->setEnabled(pf);
    for (const char* c : {"IM", "FANTASIA"})
        findChild<QWidget*>(QString::fromLatin1(c))->setEnabled(!pf);
}

void TCadCliForm::regraUf()
{
    const QString uf = findChild<QComboBox*>(QStringLiteral("UF"))->currentText();
    const bool ex = uf == QLatin1String("EX");
    for (const char* c : {"PAIS", "PAISCOD", "lb_PAIS", "lb_PAISCOD"})
        findChild<QWidget*>(QString::fromLatin1(c))->setVisible(ex);
    if (!carregando_)
        carregaCidades(findChild<QComboBox*>(QStringLiteral("CIDADE")), uf);
}

void TCadCliForm::regraStatus()
{
    findChild<QWidget*>(QStringLiteral("MOTIVOBLOQUEIO"))
        ->setEnabled(findChild<QComboBox*>(QStringLiteral("BLOQUEADO"))->currentText() == QLatin1String("Bloqueado"));
}

void TCadCliForm::verificaDocumento()
{
    auto* box = findChild<QLineEdit*>(QStringLiteral("CNPJCPF"));
    if (box->text().trimmed().isEmpty() || verificando_)
        return;
    verificando_ = true;
    const QString d = documento_digitos(box->text());
    if (d.size() == 11) {
        if (!valida_cpf(d))
            ui::erro(QStringLiteral("CPF informado INVÁLIDO!"));
        else if (ui::pergunta(QStringLiteral("CPF informado é VÁLIDO\nDeseja formatar o CPF?"), QStringLiteral("Formatar")))
            box->setText(formata_cpf(d));
    } else if (d.size() == 14) {
        if (!valida_cnpj(d))
            ui::erro(QStringLiteral("CNPJ informado INVÁLIDO!"));
        else if (ui::pergunta(QStringLiteral("CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?"), QStringLiteral("Formatar")))
            box->setText(formata_cnpj(d));
    } else {
        ui::aviso(QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"));
    }
    if (novo()) {
        try {
            if (!cliente_com_documento(DM->Database, DM->empresa(), d, box->text()).isEmpty())
                ui::aviso(QStringLiteral("Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!"));
        } catch (const db::Error& e) {
            ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        }
    }
    verificando_ = false;
}

// The city list of a state, keeping the city shown when the state has it.
void TCadCliForm::carregaCidades(QComboBox* cidade, const QString& uf)
{
    QString& carregada = cidade->objectName() == QLatin1String("CIDADE") ? ufCidades_ : ufEntCidades_;
    if (carregada == uf && cidade->count() > 1)
        return;
    const QString atual = cidade->currentText();
    QSignalBlocker b(cidade);
    cidade->clear();
    cidade->addItem(QString());
    if (!uf.isEmpty())
        for (const Cidade& c : cidades_da_uf(DM->Database, uf))
            cidade->addItem(c.nome, c.id);
    carregada = uf;
    poeCombo(cidade, atual);
}

bool TCadCliForm::entraCidade(QComboBox* cidade, QComboBox* uf)
{
    if (uf->currentText().isEmpty()) {
        uf->setFocus();
        ui::aviso(QStringLiteral("Preencha primeiro a UF"));
        return false;
    }
    carregaCidades(cidade, uf->currentText());
    return true;
}

void TCadCliForm::abreBuscaCidade()
{
    auto* uf = findChild<QComboBox*>(QStringLiteral("UF"));
    if (!entraCidade(findChild<QComboBox*>(QStringLiteral("CIDADE")), uf))
        return;
    busca_cidade(this, uf->currentText(), this);
}

void TCadCliForm::recebe_cidade(const QString& nome, int id)
{
    auto* cidade = findChild<QComboBox*>(QStringLiteral("CIDADE"));
    carregaCidades(cidade, findChild<QComboBox*>(QStringLiteral("UF"))->currentText());
    int i = cidade->findData(id);
    if (i < 0) {
        cidade->addItem(nome, id);
        i = cidade->count() - 1;
    }
    cidade->setCurrentIndex(i);
}

void TCadCliForm::define_cidade(const QString& nome)
{
    const QString uf = findChild<QComboBox*>(QStringLiteral("UF"))->currentText();
    const Cidade c = cidade_na_uf(DM->Database, uf, nome);
    if (c.id != 0) {
        recebe_cidade(c.nome, c.id);
        return;
    }
    // not a city of the state: shown as given, without a city id
    auto* cidade = findChild<QComboBox*>(QStringLiteral("CIDADE"));
    cidade->addItem(nome);
    cidade->setCurrentIndex(cidade->count() - 1);
}

void TCadCliForm::especieMudou()
{
    auto* cod = findChild<QLineEdit*>(QStringLiteral("CONDPAGTO"));
    auto* desc = findChild<QComboBox*>(QStringLiteral("CONDPAGTODESC"));
    cod->clear();
    desc->clear();
    try {
        const auto conds = condicoes_da_especie(DM->Database, DM->empresa(), findChild<QComboBox*>(QStringLiteral("ESPECIE"))->currentText());
        for (const CondicaoPagto& c : conds)
            desc->addItem(c.descricao, c.id);
        if (!conds.empty()) {
            cod->setText(conds.back().codigo);
            desc->setCurrentIndex(desc->count() - 1);
        }
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

void TCadCliForm::condicaoEscolhida()
{
    auto* desc = findChild<QComboBox*>(QStringLiteral("CONDPAGTODESC"));
    const int id = desc->currentIndex() >= 0 ? desc->currentData().toInt() : 0;
    const CondicaoPagto c = condicao_por_id(DM->Database, DM->empresa(), findChild<QComboBox*>(QStringLiteral("ESPECIE"))->currentText(), id);
    if (c.id != 0)
        findChild<QLineEdit*>(QStringLiteral("CONDPAGTO"))->setText(c.codigo);
}

void TCadCliForm::codigoCondicao()
{
    auto* desc = findChild<QComboBox*>(QStringLiteral("CONDPAGTODESC"));
    const QString codigo = findChild<QLineEdit*>(QStringLiteral("CONDPAGTO"))->text();
    desc->setCurrentIndex(-1);
    if (codigo.isEmpty())
        return;
    const CondicaoPagto c = condicao_por_codigo(DM->Database, DM->empresa(), findChild<QComboBox*>(QStringLiteral("ESPECIE"))->currentText(), codigo);
    if (c.id == 0)
        return;
    int i = desc->findData(c.id);
    if (i < 0) {
        desc->addItem(c.descricao, c.id);
        i = desc->count() - 1;
    }
    desc->setCurrentIndex(i);
}

// ---------------------------------------------------------------------------------------------
// Save and cancel

void TCadCliForm::gravaCampos(std::vector<Campo>& campos, db::Record& r)
{
    // only what differs from the row is written
    for (const Campo& c : campos) {
        const QVariant v = c.le();
        if (!mesmoValor(v, r.value(c.coluna)))
            r.setValue(c.coluna, v);
    }
}

bool TCadCliForm::gravar()
{
    if (!gravar_->isEnabled())
        return false;
    if (findChild<QLineEdit*>(QStringLiteral("RAZAO"))->text().trimmed().isEmpty()) {
        ui::aviso(QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!"));
        return false;
    }
    // the shown cities are the ones of the shown states; a city id from elsewhere is never kept
    const auto idCidade = [this](const char* caixa, const char* coluna) {
        auto* c = findChild<QComboBox*>(QString::fromLatin1(caixa));
        const QString col = QString::fromLatin1(coluna);
        if (c->currentText().isEmpty())
            return;
        QVariant id = c->currentData();
        if (!id.isValid() && c->currentText() == cliente_.value(QString::fromLatin1(caixa)).toString())
            return; // unchanged name that the list does not know: keep what was stored
        if (!mesmoValor(id, cliente_.value(col)))
            cliente_.setValue(col, id.isValid() ? id : QVariant());
    };
    try {
        gravaCampos(campos_, cliente_);
        idCidade("CIDADE", "IDCIDADE");
        idCidade("ENT_CIDADE", "ENT_IDCIDADE");
        grava_cliente(DM->Database, cliente_, DM->empresa());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    }
    if (receptor_)
        receptor_->cliente_gravado(cliente_.value(QStringLiteral("COD")).toString(), cliente_.value(QStringLiteral("RAZAO")).toString());
    if (DM_LISTA && DM_LISTA->L_Cli_Query.isOpen()) {
        try {
            DM_LISTA->L_Cli_Query.close();
            DM_LISTA->L_Cli_Query.open();
        } catch (const db::Error&) {
        }
    }
    fechando_ = true;
    accept();
    return true;
}

void TCadCliForm::reject()
{
    // nothing of the client is written before "Gravar"; a contract or equipment row being
    // edited is dropped with it
    fechando_ = true;
    for (Detalhe* d : {contratos_.get(), equipamentos_.get()})
        d->editando = false;
    QDialog::reject();
}

void TCadCliForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (focoNome_ && isVisible())
        focoNome_->setFocus();
}

void TCadCliForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (focoNome_)
        focoNome_->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TCadCliForm::eventFilter(QObject* o, QEvent* e)
{
    if (fechando_)
        return QDialog::eventFilter(o, e);
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::KeyPress && w && w->window() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (enter && (k->modifiers() & Qt::AltModifier)) {
            gravar();
            return true;
        }
        if (enter && (k->modifiers() & Qt::ControlModifier)) {
            if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                m->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            return false;
        }
        if (enter) {
            const QString nome = w->objectName();
            if (nome == QLatin1String("CIDADE")) {
                abreBuscaCidade();
            } else if (nome == QLatin1String("CONDPAGTO")) {
                codigoCondicao();
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->click();
                return true;
            }
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o->objectName() == QLatin1String("CNPJCPF")) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            verificaDocumento();
    } else if (e->type() == QEvent::FocusIn && (o->objectName() == QLatin1String("CIDADE") || o->objectName() == QLatin1String("ENT_CIDADE"))) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            const bool ent = o->objectName() == QLatin1String("ENT_CIDADE");
            entraCidade(static_cast<QComboBox*>(o), findChild<QComboBox*>(ent ? QStringLiteral("ENT_UF") : QStringLiteral("UF")));
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Contracts and equipment

void TCadCliForm::carregaDetalhe(Detalhe& d)
{
    d.linhas.clear();
    if (!novo()) {
        const int id = cliente_.id().toInt();
        d.linhas = d.tabela == QLatin1String("CONTRATOSCLI") ? contratos_cliente(DM->Database, id, &d.colunas)
                                                             : equipamentos_cliente(DM->Database, id, &d.colunas);
    }
    QSignalBlocker b(d.grade);
    d.grade->setRowCount(int(d.linhas.size()));
    for (int r = 0; r < int(d.linhas.size()); ++r)
        for (int c = 0; c < int(d.colunasGrade.size()); ++c) {
            const QVariant v = d.valor(r, d.colunasGrade[size_t(c)].first);
            QString t = v.toString();
            auto* it = new QTableWidgetItem;
            if (v.typeId() == QMetaType::QDate)
                t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (v.typeId() == QMetaType::Double) {
                t = ui::MoneyEdit::formata(v.toDouble());
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            it->setText(t);
            d.grade->setItem(r, c, it);
        }
    if (!d.linhas.empty())
        d.grade->setCurrentCell(0, 0);
    mostraDetalhe(d);
}

void TCadCliForm::mostraDetalhe(Detalhe& d)
{
    if (d.editando)
        return;
    const int r = d.atual();
    for (const Campo& c : d.campos)
        c.poe(r >= 0 ? d.valor(r, c.coluna) : QVariant());
}

void TCadCliForm::estadoDetalhe(Detalhe& d, bool editando)
{
    d.editando = editando;
    for (const Campo& c : d.campos)
        c.w->setEnabled(editando);
    for (QWidget* b : d.painel->findChildren<QPushButton*>())
        b->setEnabled(editando);
    d.grade->setEnabled(!editando);
    d.cadastrar->setEnabled(!editando);
    d.alterar->setEnabled(!editando);
    d.excluir->setEnabled(!editando);
    d.confirmar->setEnabled(editando);
    d.cancelar->setEnabled(editando);
    // the client cannot be saved past a row still being edited
    gravar_->setEnabled(!contratos_->editando && !equipamentos_->editando);
}

void TCadCliForm::cadastraDetalhe(Detalhe& d)
{
    if (novo()) {
        const bool contrato = &d == contratos_.get();
        ui::mensagem(contrato ? QStringLiteral("Para incluir contratos ao cadastro do cliente, abra-o em modo de edição.")
                              : QStringLiteral("Para incluir equipamentos ao cadastro do cliente, abra-o em modo de edição."),
                     QStringLiteral("Atenção"), ui::Icon::Error);
        return;
    }
    d.reg.clear();
    if (&d == contratos_.get()) {
        d.reg.setValue(QStringLiteral("STATUS"), QStringLiteral("Em Andamento"));
        d.reg.setValue(QStringLiteral("NFSE"), QStringLiteral("N"));
    } else {
        d.reg.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
    }
    estadoDetalhe(d, true);
    for (const Campo& c : d.campos)
        c.poe(d.reg.value(c.coluna));
    if (auto* abas = qobject_cast<QTabWidget*>(d.painel))
        abas->setCurrentIndex(0);
    d.campos.front().w->setFocus();
}

void TCadCliForm::alteraDetalhe(Detalhe& d)
{
    const int r = d.atual();
    if (d.editando || r < 0)
        return;
    if (!d.reg.load(d.valor(r, d.id)))
        return;
    estadoDetalhe(d, true);
    for (const Campo& c : d.campos)
        c.poe(d.reg.value(c.coluna));
    d.campos.front().w->setFocus();
}

void TCadCliForm::confirmaDetalhe(Detalhe& d)
{
    if (!d.editando)
        return;
    try {
        gravaCampos(d.campos, d.reg);
        const int id = cliente_.id().toInt();
        if (&d == contratos_.get())
            grava_contrato(DM->Database, d.reg, id);
        else
            grava_equipamento(DM->Database, d.reg, id, cliente_.value(QStringLiteral("COD")).toString(),
                              cliente_.value(QStringLiteral("EMPRESA")));
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    }
    const QVariant salvo = d.reg.id();
    estadoDetalhe(d, false);
    carregaDetalhe(d);
    for (int r = 0; r < int(d.linhas.size()); ++r)
        if (d.valor(r, d.id) == salvo)
            d.grade->setCurrentCell(r, 0);
}

void TCadCliForm::cancelaDetalhe(Detalhe& d)
{
    estadoDetalhe(d, false);
    mostraDetalhe(d);
}

void TCadCliForm::excluiDetalhe(Detalhe& d)
{
    const int r = d.atual();
    if (d.editando || r < 0)
        return;
    const bool contrato = &d == contratos_.get();
    const QString pergunta = contrato
        ? QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: %1\nDescritivo: %2")
              .arg(d.valor(r, QStringLiteral("NUMERO")).toString(), d.valor(r, QStringLiteral("DESCRITIVO")).toString())
        : QStringLiteral("Deseja excluir o registro selecionado?\nCódigo: %1\nDescrição: %2")
              .arg(d.valor(r, QStringLiteral("CODIGO")).toString(), d.valor(r, QStringLiteral("DESCRICAO")).toString());
    if (!ui::pergunta(pergunta, QStringLiteral("Excluir")))
        return;
    try {
        if (d.reg.load(d.valor(r, d.id)))
            exclui_registro(DM->Database, d.reg);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    }
    carregaDetalhe(d);
}

bool abre_cadastro_cliente(int idcliente, ClienteGravado* receptor, QWidget* parent)
{
    if (idcliente != 0 && db::scalar(DM->Database, QStringLiteral("select idcliente from clientes where idcliente = :id"),
                                     {{QStringLiteral("id"), idcliente}})
                              .isNull()) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return false;
    }
    TCadCliForm f(idcliente, receptor, parent);
    return ui::execDialog(f) == QDialog::Accepted;
}

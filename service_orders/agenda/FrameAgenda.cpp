/*
 * Shows the company's appointments as a day, a month or a list, and runs the commands on them.
 * filtro reads the filter panel and the active view, listar runs the search into linhas_, and
 * mostra passes those rows to the visible view. Clicks store the appointment's id in atual_, which
 * the change, delete, service order and print commands work on; 0 means none. edita, excluir and
 * moveu end in listar, so the screen follows the database. Data is first read in showEvent, not in
 * the constructor.
 */
#include "service_orders/agenda/FrameAgenda.h"

#include "core/DM.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Printout.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "service_orders/agenda/CadAgendaForm.h"
#include "service_orders/agenda/Planejadores.h"
#include "service_orders/editor/abre_os.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the planner items and the legend swatches, so a colour changed here changes in both.
const QColor kVerde(0, 128, 0), kCinza(160, 160, 164), kAmarelo(255, 255, 0);

// A status that is neither cancelled nor concluded, an empty one included, gets the pending green.
QColor cor_item(const QString& status)
{
    if (status == agenda::kCancelado)
        return kAmarelo;
    if (status == agenda::kConcluido)
        return kCinza;
    return kVerde;
}

// Text colours for the list, with darker yellow and grey than the planner items use. An unknown
// status gives an invalid QColor here, where cor_item falls back to green.
QColor cor_texto(const QString& status)
{
    if (status == agenda::kPendente)
        return QColor(0, 128, 0);
    if (status == agenda::kCancelado)
        return QColor(128, 128, 0);
    if (status == agenda::kConcluido)
        return QColor(128, 128, 128);
    return {};
}

std::vector<ui::Coluna> colunas_agenda()
{
    // The first text of each entry is the key looked up in the row maps. IDAGENDA has no column,
    // yet the click handlers read it from the row.
    return {{u"CODIGO"_s, u"Código"_s, 70},           {u"TIMESTART"_s, u"Agendamento"_s, 130}, {u"IDCLIENTE"_s, u"Cod. Cli."_s, 70},
            {u"NOMECLI"_s, u"Cliente"_s, 260},        {u"FUNCIONARIO"_s, u"Funcionário"_s, 180}, {u"CATEGORIA"_s, u"Categoria"_s, 140},
            {u"STATUS"_s, u"Status"_s, 100}};
}

QLabel* amostra(QWidget* pai, const QColor& c)
{
    auto* l = new QLabel(pai);
    l->setFixedSize(14, 14);
    l->setStyleSheet(u"background: %1; border: 1px solid gray"_s.arg(c.name()));
    return l;
}

QLineEdit* nome_somente_leitura(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    // Keeps the Tab key from stopping on a box that takes no typing.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

QString TFrameAgenda::cabecalho(const QDate& d)
{
    static const char* const nomes[] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado", "Domingo"};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday reads entry 6. The date must be
    // valid: an invalid one gives 0, which is outside the table. The names go through fromUtf8
    // because of their accents.
    return d.toString(u"dd/MM/yyyy"_s) + u" - "_s + QString::fromUtf8(nomes[d.dayOfWeek() - 1]);
}

// Builds and connects the widgets without touching the database; the categories, rights and first
// search wait for showEvent.
TFrameAgenda::TFrameAgenda(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"FrameAgenda"_s);
    // the filter panel
    auto* painel = new QWidget(this);
    painel->setObjectName(u"painel_filtro"_s);
    painel->setFixedWidth(230);
    auto* pv = new QVBoxLayout(painel);
    auto* visoes = new QHBoxLayout;
    auto* grupoVisao = new QButtonGroup(this);
    dia_ = ui::botao(painel, u"bt_dia"_s, u"Dia"_s);
    mes_ = ui::botao(painel, u"bt_mes"_s, u"Mês"_s);
    lista_ = ui::botao(painel, u"bt_listagem"_s, u"Listagem"_s);
    // The button ids count up from Dia and so equal the Visao values 1, 2 and 3. The order of the
    // buttons in the loop must follow the enum, since the id goes straight to setVisao.
    int n = Dia;
    for (QPushButton* b : {dia_, mes_, lista_}) {
        b->setCheckable(true);
        grupoVisao->addButton(b, n++);
        visoes->addWidget(b);
    }
    pv->addLayout(visoes);
    // idClicked answers user clicks only, so the setChecked call inside setVisao doesn't lead back
    // here.
    connect(grupoVisao, &QButtonGroup::idClicked, this, [this](int v) { setVisao(v); });
    pv->addWidget(new QLabel(u"Categoria"_s, painel));
    categoria_ = new QComboBox(painel);
    categoria_->setObjectName(u"cb_categoria"_s);
    pv->addWidget(categoria_);
    pv->addWidget(new QLabel(u"Funcionário"_s, painel));
    funcionario_ = new QLineEdit(painel);
    funcionario_->setObjectName(u"tx_funcionario"_s);
    funcionario_->setMaximumWidth(60);
    nomeFuncionario_ = nome_somente_leitura(painel, u"tx_nome_funcionario"_s);
    auto* lf = new QHBoxLayout;
    lf->addWidget(funcionario_);
    lf->addWidget(nomeFuncionario_, 1);
    pv->addLayout(lf);
    pv->addWidget(new QLabel(u"Cliente"_s, painel));
    cliente_ = new QLineEdit(painel);
    cliente_->setObjectName(u"tx_cliente"_s);
    cliente_->setMaximumWidth(60);
    cliente_->setMaxLength(20);
    nomeCliente_ = nome_somente_leitura(painel, u"tx_nome_cliente"_s);
    auto* lc = new QHBoxLayout;
    lc->addWidget(cliente_);
    lc->addWidget(nomeCliente_, 1);
    pv->addLayout(lc);
    auto* legendas = new QGroupBox(u"Legendas / Filtro"_s, painel);
    auto* lg = new QGridLayout(legendas);
    pendente_ = new QCheckBox(agenda::kPendente, legendas);
    pendente_->setObjectName(u"ck_pendente"_s);
    // Pending starts as the one status ticked, so the first search asks for pending appointments
    // alone.
    pendente_->setChecked(true);
    concluido_ = new QCheckBox(agenda::kConcluido, legendas);
    concluido_->setObjectName(u"ck_concluido"_s);
    cancelado_ = new QCheckBox(agenda::kCancelado, legendas);
    cancelado_->setObjectName(u"ck_cancelado"_s);
    lg->addWidget(amostra(legendas, kVerde), 0, 0);
    lg->addWidget(pendente_, 0, 1);
    lg->addWidget(amostra(legendas, kCinza), 1, 0);
    lg->addWidget(concluido_, 1, 1);
    lg->addWidget(amostra(legendas, kAmarelo), 2, 0);
    lg->addWidget(cancelado_, 2, 1);
    lg->setColumnStretch(1, 1);
    pv->addWidget(legendas);
    auto* listar = ui::botao(painel, u"bt_listar"_s, u"Listar"_s);
    pv->addWidget(listar);
    pv->addStretch();
    connect(listar, &QPushButton::clicked, this, [this] { this->listar(); });
    // Enter just resolves the name beside the code; the search waits for "Listar". The old name is
    // cleared first, so it can't stay next to a code that is empty, unknown or failed to load.
    connect(funcionario_, &QLineEdit::returnPressed, this, [this] {
        nomeFuncionario_->clear();
        if (funcionario_->text().trimmed().isEmpty())
            return;
        try {
            nomeFuncionario_->setText(agenda::funcionario(DM->Database, DM->empresa(), funcionario_->text()).value_or(QString()));
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    });
    // Works like the employee code above: the name is cleared first, and an unknown code leaves it
    // blank.
    connect(cliente_, &QLineEdit::returnPressed, this, [this] {
        nomeCliente_->clear();
        try {
            nomeCliente_->setText(agenda::cliente_exato(DM->Database, DM->empresa(), cliente_->text()).value_or(QString()));
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    });

    // the top bar
    auto* topo = new QHBoxLayout;
    cadastrar_ = ui::botao(this, u"bt_cadastrar"_s, u"Cadastrar"_s);
    alterar_ = ui::botao(this, u"bt_alterar"_s, u"Alterar"_s);
    excluir_ = ui::botao(this, u"bt_excluir"_s, u"Excluir"_s);
    auto* os = ui::botao(this, u"bt_agendar_os"_s, u"Agendar OS"_s);
    auto* imprimir = ui::botao(this, u"bt_imprimir"_s, u"Imprimir"_s);
    for (QPushButton* b : {cadastrar_, alterar_, excluir_, os, imprimir})
        topo->addWidget(b);
    topo->addStretch();
    connect(cadastrar_, &QPushButton::clicked, this, [this] { cadastrar(); });
    connect(alterar_, &QPushButton::clicked, this, [this] { alterar(); });
    connect(excluir_, &QPushButton::clicked, this, [this] { excluir(); });
    connect(os, &QPushButton::clicked, this, [this] { agendarOS(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });

    // the day: calendar, arrows, header, slots
    paginas_ = new QStackedWidget(this);
    auto* pDia = new QWidget(paginas_);
    auto* hd = new QHBoxLayout(pDia);
    calendario_ = new QCalendarWidget(pDia);
    calendario_->setObjectName(u"calendario"_s);
    calendario_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario_->setFixedWidth(280);
    auto* colCal = new QVBoxLayout;
    colCal->addWidget(calendario_);
    colCal->addStretch();
    hd->addLayout(colCal);
    auto* colDia = new QVBoxLayout;
    auto* nav = new QHBoxLayout;
    auto* anterior = new QToolButton(pDia);
    anterior->setObjectName(u"bt_dia_anterior"_s);
    anterior->setArrowType(Qt::LeftArrow);
    auto* proximo = new QToolButton(pDia);
    proximo->setObjectName(u"bt_dia_proximo"_s);
    proximo->setArrowType(Qt::RightArrow);
    cabecalho_ = new QLabel(pDia);
    cabecalho_->setObjectName(u"lb_cabecalho_dia"_s);
    cabecalho_->setAlignment(Qt::AlignCenter);
    nav->addWidget(anterior);
    nav->addWidget(cabecalho_, 1);
    nav->addWidget(proximo);
    colDia->addLayout(nav);
    planDia_ = new planejador::Dia(pDia);
    auto* rolagem = new QScrollArea(pDia);
    rolagem->setWidget(planDia_);
    // The planner's width follows the scroll area, while its minimum height keeps the slots at
    // full size and makes the area scroll.
    rolagem->setWidgetResizable(true);
    colDia->addWidget(rolagem, 1);
    hd->addLayout(colDia, 1);
    // Pages must be added in the order day, month, list, because the page index is taken as the
    // Visao value minus 1.
    paginas_->addWidget(pDia);
    // Setting the date from setDia doesn't emit clicked, so the calendar and setDia can't call
    // each other in a loop.
    connect(calendario_, &QCalendarWidget::clicked, this, [this](const QDate& d) { setDia(d); });
    connect(anterior, &QToolButton::clicked, this, [this] { setDia(planDia_->dia().addDays(-1)); });
    connect(proximo, &QToolButton::clicked, this, [this] { setDia(planDia_->dia().addDays(1)); });
    connect(planDia_, &planejador::Dia::itemClicado, this, [this](int id) { atual_ = id; });
    // alterar works on atual_, so the item has to become the current one first.
    connect(planDia_, &planejador::Dia::editar, this, [this](int id) {
        atual_ = id;
        alterar();
    });
    // Double-clicking a free slot or pressing Insert in the planner arrives here, and a disabled
    // button blocks this way in too.
    connect(planDia_, &planejador::Dia::inserir, this, [this] {
        if (cadastrar_->isEnabled())
            cadastrar();
    });

    // the month
    auto* pMes = new QWidget(paginas_);
    auto* vm = new QVBoxLayout(pMes);
    auto* navMes = new QHBoxLayout;
    auto* mesAnterior = new QToolButton(pMes);
    mesAnterior->setObjectName(u"bt_mes_anterior"_s);
    mesAnterior->setArrowType(Qt::LeftArrow);
    auto* mesProximo = new QToolButton(pMes);
    mesProximo->setObjectName(u"bt_mes_proximo"_s);
    mesProximo->setArrowType(Qt::RightArrow);
    tituloMes_ = new QLabel(pMes);
    tituloMes_->setObjectName(u"lb_mes"_s);
    tituloMes_->setAlignment(Qt::AlignCenter);
    navMes->addWidget(mesAnterior);
    navMes->addWidget(tituloMes_, 1);
    navMes->addWidget(mesProximo);
    vm->addLayout(navMes);
    planMes_ = new planejador::Mes(pMes);
    vm->addWidget(planMes_, 1);
    paginas_->addWidget(pMes);
    connect(mesAnterior, &QToolButton::clicked, this, [this] { setMes(planMes_->mes().addMonths(-1)); });
    connect(mesProximo, &QToolButton::clicked, this, [this] { setMes(planMes_->mes().addMonths(1)); });
    connect(planMes_, &planejador::Mes::itemClicado, this, [this](int id) { atual_ = id; });
    connect(planMes_, &planejador::Mes::editar, this, [this](int id) {
        atual_ = id;
        alterar();
    });
    connect(planMes_, &planejador::Mes::movido, this, [this](int id, const QDate& d) { moveu(id, d); });
    // The day is set first, while the month is still the active view, so setDia doesn't search.
    // setVisao then searches once, for the new day. In the reverse order there would be two
    // searches, the first for the old day.
    connect(planMes_, &planejador::Mes::abrirDia, this, [this](const QDate& d) {
        setDia(d);
        setVisao(Dia);
    });

    // the list
    grade_ = new ui::Grade(colunas_agenda(), paginas_);
    grade_->setObjectName(u"grade_agenda"_s);
    grade_->setLayoutIni(arquivo_programa(u"tabelas.ini"_s), u"VISITA"_s);
    // Colours each row by its status, taken from the row map.
    grade_->setCor([](const QVariantMap& l) { return cor_texto(l.value(u"STATUS"_s).toString()); });
    paginas_->addWidget(grade_);
    connect(grade_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // A click on a row past the loaded data clears the current appointment instead of keeping
        // the earlier one.
        atual_ = i.row() < grade_->linhas() ? grade_->linha(i.row()).value(u"IDAGENDA"_s).toInt() : 0;
    });
    // Sets the current appointment again before editing; for a row past the data it becomes 0 and
    // alterar returns at once.
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        atual_ = i.row() < grade_->linhas() ? grade_->linha(i.row()).value(u"IDAGENDA"_s).toInt() : 0;
        alterar();
    });

    auto* direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addWidget(paginas_, 1);
    auto* h = new QHBoxLayout(this);
    h->addWidget(painel);
    h->addLayout(direita, 1);
}

void TFrameAgenda::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // set up once: a later show or resize keeps the view, the day, the month and the filters
    if (pronto_)
        return;
    // Set before the loading, so a show event that arrives while an error message is open doesn't
    // start the setup again.
    pronto_ = true;
    grade_->restauraLayout();
    categoria_->clear();
    // Must stay the first entry: filtro takes index 0 as no category filter.
    categoria_->addItem(u"Todos"_s);
    try {
        categoria_->addItems(agenda::categorias(DM->Database, DM->empresa()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // Buttons are set once from the user's rights; cadastrar, alterar and excluir ask for the
    // right again when they run.
    cadastrar_->setEnabled(!negado(agenda::OS_AGENDA_CAD));
    alterar_->setEnabled(!negado(agenda::OS_AGENDA_ALT));
    excluir_->setEnabled(!negado(agenda::OS_AGENDA_DEL));
    planDia_->setDia(calendario_->selectedDate());
    cabecalho_->setText(cabecalho(planDia_->dia()));
    // Uses mostraMes and not setMes, which would already search here because visao_ starts as Mes.
    mostraMes(QDate::currentDate());
    const int v = agenda::visao_salva(arquivo_programa(u"config.ini"_s));
    // The saved view is applied by hand. Calling setVisao would write the same value back to the
    // file.
    visao_ = v;
    paginas_->setCurrentIndex(v - 1);
    (v == Dia ? dia_ : v == Listagem ? lista_ : mes_)->setChecked(true);
    // The one search of the setup, run when the filters, day, month and view are in place.
    listar();
}

// Switches the page, remembers the choice in config.ini and searches again, since the dates of the
// filter depend on the view. The value must be one of Visao, because v - 1 is used as the page
// index.
void TFrameAgenda::setVisao(int v)
{
    visao_ = v;
    (v == Dia ? dia_ : v == Listagem ? lista_ : mes_)->setChecked(true);
    paginas_->setCurrentIndex(v - 1);
    agenda::salva_visao(arquivo_programa(u"config.ini"_s), v);
    listar();
}

// Keeps the planner, the calendar and the header on the same day. Outside the day view nothing is
// searched; setVisao does that when the day is opened.
void TFrameAgenda::setDia(const QDate& d)
{
    planDia_->setDia(d);
    calendario_->setSelectedDate(d);
    cabecalho_->setText(cabecalho(d));
    if (visao_ == Dia)
        listar();
}

// Changes the month and its title without searching, which lets showEvent prepare the month before
// the view is known. The title is read back from the planner, so it names the month the planner
// holds.
void TFrameAgenda::mostraMes(const QDate& d)
{
    planMes_->setMes(d);
    tituloMes_->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(planMes_->mes().month()) + u' '
                        + QString::number(planMes_->mes().year()));
}

// The search is left out when another view is active, as in setDia.
void TFrameAgenda::setMes(const QDate& d)
{
    mostraMes(d);
    if (visao_ == Mes)
        listar();
}

// Collects what agenda::lista needs from the panel and the view. In the list view both dates stay
// unset, so no period is given.
agenda::Filtro TFrameAgenda::filtro() const
{
    agenda::Filtro f;
    f.empresa = DM->empresa();
    f.pendente = pendente_->isChecked();
    f.concluido = concluido_->isChecked();
    f.cancelado = cancelado_->isChecked();
    f.categoria = categoria_->currentIndex() > 0 ? categoria_->currentText() : QString();
    f.funcionario = funcionario_->text();
    f.cliente = cliente_->text();
    if (visao_ == Dia) {
        f.de = QDateTime(planDia_->dia(), QTime(0, 0));
        // The end is midnight of the following day.
        f.ate = f.de.addDays(1);
    } else if (visao_ == Mes) {
        f.de = QDateTime(planMes_->primeiroDia(), QTime(0, 0));
        // The month planner shows six full weeks, so the period covers its 42 cells and not just
        // the month. With a first cell on 28 April, the period ends at midnight of 9 June, and the
        // last cell is 8 June.
        f.ate = f.de.addDays(42);
    }
    return f;
}

void TFrameAgenda::listar()
{
    try {
        linhas_ = agenda::lista(DM->Database, filtro());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        // After a failed search the old rows are dropped, so the view goes empty and doesn't show
        // results that belong to another filter.
        linhas_.clear();
    }
    mostra();
}

// Hands linhas_ to the active view alone. The list takes the rows as they are, while the planners
// get them converted to Items; a hidden view keeps its old content until setVisao searches again.
void TFrameAgenda::mostra()
{
    if (visao_ == Listagem) {
        grade_->setLinhas(linhas_);
        return;
    }
    std::vector<planejador::Item> itens;
    itens.reserve(linhas_.size());
    for (const QVariantMap& l : linhas_) {
        planejador::Item it;
        it.id = l.value(u"IDAGENDA"_s).toInt();
        it.inicio = l.value(u"TIMESTART"_s).toDateTime();
        it.fim = l.value(u"TIMEEND"_s).toDateTime();
        it.texto = l.value(u"RESUMO"_s).toString();
        // Gives a heading such as "08:00 - 09:00" followed by the category. The day planner draws
        // it above the text; the month planner draws the text alone.
        it.legenda = it.inicio.toString(u"hh:mm"_s) + u" - "_s + it.fim.toString(u"hh:mm"_s) + u"  "_s + l.value(u"CATEGORIA"_s).toString();
        it.cor = cor_item(l.value(u"STATUS"_s).toString());
        itens.push_back(std::move(it));
    }
    (visao_ == Dia ? static_cast<void>(planDia_->setItens(std::move(itens))) : planMes_->setItens(std::move(itens)));
}

// Shared end of cadastrar and alterar. Once accepted, the record's id becomes the current
// appointment, so a new one can be printed or changed right away. The search runs after a cancel
// as well.
void TFrameAgenda::edita(db::Record r)
{
    TCadAgendaForm f(std::move(r), this);
    if (ui::execDialog(f) == QDialog::Accepted)
        atual_ = f.registro().id().toInt();
    listar();
}

void TFrameAgenda::cadastrar()
{
    // The button state is checked here because the method is public and can be called without the
    // button. The list view is refused, as it has no selected day or slots to take a period from.
    if (!cadastrar_->isEnabled() || negado(agenda::OS_AGENDA_CAD) || visao_ == Listagem)
        return;
    QDateTime ini, fim;
    if (visao_ == Dia) {
        // The day planner offers the marked slots, or a default slot when none is marked.
        std::tie(ini, fim) = planDia_->selecao();
    } else {
        // A month cell has a date but no time, so the appointment is proposed from 08:00 to 09:00.
        ini = QDateTime(planMes_->diaSelecionado(), QTime(8, 0));
        fim = ini.addSecs(3600);
    }
    edita(agenda::nova(DM->Database, ini, fim, QDate::currentDate()));
}

// Loads the record from the database and doesn't build it from linhas_, so the form starts from
// the stored values even if they changed since the last search.
void TFrameAgenda::alterar()
{
    if (atual_ == 0 || !alterar_->isEnabled() || negado(agenda::OS_AGENDA_ALT))
        return;
    db::Record r = agenda::registro(DM->Database);
    try {
        if (!agenda::carrega(r, atual_)) {
            ui::erro(u"Registro não localizado!"_s);
            // The appointment is gone from the database, so the rows are read again to take it off
            // the screen.
            listar();
            return;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    edita(std::move(r));
}

// Finds the loaded row of the current appointment. atual_ outlives a search, so after a filter
// change the id may not be among the rows, and the result is then an empty map.
QVariantMap TFrameAgenda::linhaAtual() const
{
    for (const QVariantMap& l : linhas_)
        if (l.value(u"IDAGENDA"_s).toInt() == atual_)
            return l;
    return {};
}

void TFrameAgenda::excluir()
{
    if (atual_ == 0 || !excluir_->isEnabled() || negado(agenda::OS_AGENDA_DEL))
        return;
    // Supplies only the code and date shown in the question; the deletion itself goes by atual_.
    const QVariantMap l = linhaAtual();
    if (ui::show({u"Deseja excluir o registro selecionado?\n\nCódigo: "_s + l.value(u"CODIGO"_s).toString() + u"\nData: "_s
                      + l.value(u"TIMESTART"_s).toDateTime().toString(u"dd/MM/yyyy"_s),
                  u"Excluir"_s, ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        agenda::exclui(DM->Database, atual_);
        // Reset only when the deletion went through; if it throws, the appointment stays current.
        atual_ = 0;
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    listar();
}

// Answers a drag in the month planner. The planner doesn't move the item itself, so the search at
// the end either shows it on its new day or leaves it where it was after a failure.
void TFrameAgenda::moveu(int id, const QDate& dia)
{
    try {
        if (!agenda::move(DM->Database, id, dia))
            ui::erro(u"Registro não localizado!"_s);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    listar();
}

// Opens a new service order filled with the appointment's employee, client and notes. They are
// read again by id, so the appointment needn't be among the loaded rows.
void TFrameAgenda::agendarOS()
{
    if (atual_ == 0)
        return;
    QVariantMap l;
    try {
        l = agenda::le(DM->Database, atual_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (l.isEmpty()) {
        ui::erro(u"Registro não localizado!"_s);
        return;
    }
    // The employee id is passed on as a QVariant, while the client code and the other values are
    // turned into text.
    abre_nova_os_agendada(this, {l.value(u"IDFUNCIONARIO"_s), l.value(u"FUNCIONARIO"_s).toString(), l.value(u"IDCLIENTE"_s).toString(),
                                 l.value(u"NOMECLI"_s).toString(), l.value(u"OBS"_s).toString()});
}

void TFrameAgenda::imprimir()
{
    if (atual_ == 0)
        return;
    try {
        report::Printout p = agenda::visita(DM->Database, DM->empresa(), atual_);
        // An empty name is how agenda::visita reports that the appointment wasn't found.
        if (p.name.isEmpty()) {
            ui::erro(u"Registro não localizado!"_s);
            return;
        }
        // The heading has to be in the printout before layout turns it into pages.
        impressos::poe_cabecalho(p);
        report::preview(report::layout(p), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

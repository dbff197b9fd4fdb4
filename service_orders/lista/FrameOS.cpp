/*
 * The list screen for service orders: a grid with date, priority, status and free filters, an
 * information panel, and the buttons and menus that act on the current or ticked orders. The
 * constructor builds and connects the widgets; `preparaLayout` then fills them from the
 * configuration, the ini files and the database. A search gathers the widgets' state in
 * `pesquisa`, and `consulta` turns it into SQL. Filter kinds, ticks, sort order and hidden panels
 * are written as the user changes them, so code that fills those widgets has to block their
 * signals. Most actions check the user's right again when they run, and those that change an order
 * search again afterwards.
 */
#include "service_orders/lista/FrameOS.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "core/Telas.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "service_orders/nfe/abre_exportar_nfe.h"
#include "service_orders/editor/abre_os.h"
#include "service_orders/faturamento/abre_faturamento.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/impressao/ImpressaoOS.h"
#include "service_orders/os/estorno.h"
#include "service_orders/os/ordens.h"
#include "service_orders/situacoes/situacoes.h"
#include "service_orders/multi/abre_multi.h"
#include "service_orders/sms/abre_sms.h"
#include "service_orders/web/abre_osweb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString arq_ini(const QString& arquivo) { return arquivo_programa(arquivo); }
QString leConfig(const QString& chave) { return ini::IniFile::value(arq_ini(QStringLiteral("config.ini")), QStringLiteral("ordemservico"), chave); }
void gravaConfig(const QString& chave, const QString& valor)
{
    ini::IniFile::setValue(arq_ini(QStringLiteral("config.ini")), QStringLiteral("ordemservico"), chave, valor);
}

const QString kFonte = QStringLiteral("*CorFonte*");
const QString kFundo = QStringLiteral("*CorFundo*");
// Positions in the list that `colunas` returns, counted from 0. `preparaLayout` uses them to
// rename headings, so a column inserted before CAMPO6 means changing them too.
constexpr int kDescricao = 12, kSerie = 14, kCampo1 = 15;
// the Part's grid counts the row indicator and the tick box before the first field
constexpr int kDesvio = 2;

// The sequence here sets the field numbers used by the constants above and by the stored sort
// order.
std::vector<ui::Coluna> colunas()
{
    const char* c[][2] = {{"NORDEM", "Número da OS"}, {"NPROTOCOLO", "Protocolo"}, {"DATACADASTRO", "Cadastro"},
                          {"DATAPENTREGA", "Prazo"}, {"DATAPENTREGADIAS", "Prazo (Dias)"}, {"DATACONCLUSAO", "Conclusão"},
                          {"DATAENTREGA", "Entrega"}, {"HORAINI", "Hora Inicial"}, {"HORAFIN", "Hora Final"},
                          {"IDCLIENTE", "Cod. Cli."}, {"NOMECLIENTE", "Cliente"}, {"SOLICITANTE", "Solicitante"},
                          {"DESCRICAO", "Descrição"}, {"MARCA", "Marca"}, {"NSERIE", "Nº de Serie"},
                          {"CAMPO1", "Adicional 01"}, {"CAMPO2", "Adicional 02"}, {"CAMPO3", "Adicional 03"},
                          {"CAMPO4", "Adicional 04"}, {"CAMPO5", "Adicional 05"}, {"CAMPO6", "Adicional 06"},
                          {"VOLTS", "Volts"}, {"SITUACAO", "Situação Atual"}, {"TECNICO", "Técnico"}, {"VENDEDOR", "Vendedor"},
                          {"TIPOATENDIMENTO", "Tipo de Atendimento"}, {"LOCALATENDIMENTO", "Local de Atendimento"},
                          {"VLPECAS", "Total Produtos"}, {"VLSERVICOS", "Total Serviços"}, {"VLTOTAL", "Valor Total"},
                          {"FORMADEPAGTO", "Forma de Pagto"}, {"CENTROCUSTO", "Centro de Custo"}, {"PLANODECONTA", "Plano de Conta"},
                          {"COR", "*CorFonte*"}, {"CORFUNDO", "*CorFundo*"}};
    std::vector<ui::Coluna> r;
    for (const auto& x : c) {
        ui::Coluna k;
        k.campo = QString::fromLatin1(x[0]);
        k.titulo = QString::fromUtf8(x[1]);
        // The two colours come from the status table, `s` in the query, and the other columns from
        // the order, `o`. The prefix keeps sorting unambiguous where both tables have a column of
        // that name.
        const bool status = k.campo == QLatin1String("COR") || k.campo == QLatin1String("CORFUNDO");
        // the order's own column: SITUACAO is a column of the status table too
        k.ordenacao = (status ? QStringLiteral("s.") : QStringLiteral("o.")) + k.campo;
        k.largura = status ? 5 : k.campo == QLatin1String("NOMECLIENTE") ? 220 : 100;
        // The prefix picks VLPECAS, VLSERVICOS and VLTOTAL. A new column whose name starts with
        // "VL" would be shown as money too.
        if (k.campo.startsWith(QLatin1String("VL"))) {
            k.dinheiro = true;
            k.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        }
        r.push_back(k);
    }
    return r;
}

// The background of a cell: a status's own colour or the overdue red, cell by cell.
class PinturaOS : public QStyledItemDelegate
{
public:
    // The frame is also the Qt parent, so the delegate is destroyed with it and the pointer stays
    // valid as long as the delegate lives.
    explicit PinturaOS(TFrameOS* frame) : QStyledItemDelegate(frame), frame_(frame) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // A row past the loaded orders has no data to choose a colour from, so it keeps the normal
        // style.
        if (i.row() >= frame_->linhas())
            return;
        // The grid column is first translated to a field number, since the two need not match.
        // Only the background is taken here; the text colour is given by `corLinha`.
        const QColor fundo = frame_->cores(frame_->linha(i.row()), frame_->grade()->modelo()->campo(i.column())).second;
        if (fundo.isValid())
            o->backgroundBrush = fundo;
    }

private:
    TFrameOS* frame_;
};

} // namespace

// Builds the screen without reading stored choices: headings, filter kinds and statuses are filled
// later by `preparaLayout`. The order of the steps matters where new widgets are inserted next to
// ones the base list has already created.
TFrameOS::TFrameOS(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameOS"));
    setTabela(QStringLiteral("ORDEMSERVICO"), QStringLiteral("IDORDEM"));
    setCampoDescricao(QStringLiteral("NORDEM"));
    setNomePlanilha(QStringLiteral("Lista de OSs"));
    setGuarda(guarda_registros());
    grade_->setMarcavel(true);
    // A starting order by number; `preparaLayout` replaces it when a valid one is stored.
    grade_->setOrdem(0);
    grade_->setLayoutIni(arq_ini(QStringLiteral("tabelas.ini")), QStringLiteral("OS"));
    // The view does not take ownership of a delegate, hence the parent given to it.
    grade_->setItemDelegate(new PinturaOS(this));
    setPermissoes(permissoes_lista({.cadastrar = Direito{"OS_OS_CAD"},
                                    .alterar = Direito{"OS_OS_ALT"},
                                    .excluir = Direito{"OS_OS_DEL"},
                                    .exportar = Direito{"OS_OS_EXP"}}));

    // the three filter rows take the place of the single search box
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    // The label of the search box is found by its text, so a change of that text in the base list
    // would leave it visible here.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();

    cadastrar_->setText(QStringLiteral("Nova OS"));
    auto* email = new QPushButton(QStringLiteral("Enviar por E-mail"), this);
    email->setObjectName(QStringLiteral("bt_email"));
    email_ = email;
    connect(email, &QPushButton::clicked, this, [this] {
        // Checked again on the click, because the button's enabled state dates from the last time
        // the list was shown.
        if (negado(Direito{"OS_OS_MAIL"}))
            return;
        if (const QVariant id = ordemAtual(false); id.isValid())
            osimp::envia_email(id, this);
    });
    semValores_ = new QCheckBox(this);
    semValores_->setObjectName(QStringLiteral("ck_sem_valores"));
    semValores_->setToolTip(QStringLiteral("Ocultar valores na impressão da OS"));
    // Both values are asked for through callbacks, so the order and the tick are those of the
    // moment of printing. Without the right, an invalid id is handed over instead of an order.
    imprimir_ = osimp::cria_botao_imprimir(
        this, [this] { return negado(Direito{"OS_OS_IMP"}) ? QVariant() : ordemAtual(false); }, [this] { return semValores_->isChecked(); });
    faturar_ = new QPushButton(QStringLiteral("Faturar"), this);
    faturar_->setObjectName(QStringLiteral("bt_faturar"));
    auto* sms = new QPushButton(QStringLiteral("SMS"), this);
    sms->setObjectName(QStringLiteral("bt_sms"));
    auto* varias = new QToolButton(this);
    varias->setObjectName(QStringLiteral("bt_varias"));
    varias->setText(QStringLiteral("Abrir várias OSs"));
    varias->setPopupMode(QToolButton::InstantPopup);
    auto* mVarias = new QMenu(varias);
    variasOS_ = mVarias->addAction(QStringLiteral("Abrir várias OSs"), this, [this] {
        if (!negado(Direito{"OS_OS_CAD"}))
            abre_os_multi(this);
    });
    variasOS_->setObjectName(QStringLiteral("act_varias"));
    mVarias->addAction(QStringLiteral("Abrir OSs de Contratos"), this, [this] { abre_os_multi_contratos(this); })
        ->setObjectName(QStringLiteral("act_contratos"));
    // The right is read as the menu opens, and the action checks it once more when chosen.
    connect(mVarias, &QMenu::aboutToShow, this, [this] { variasOS_->setEnabled(!negado(Direito{"OS_OS_CAD"})); });
    varias->setMenu(mVarias);
    outros_ = new QToolButton(this);
    outros_->setObjectName(QStringLiteral("bt_outros"));
    outros_->setText(QStringLiteral("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* mOutros = new QMenu(outros_);
    // No check here, because `exportarExcel` starts with its own.
    excel_ = mOutros->addAction(QStringLiteral("Exportar p/ Excel (Listagem)"), this, [this] { exportarExcel(); });
    excel_->setObjectName(QStringLiteral("act_excel"));
    // the quote import comes with its own screen
    QAction* web = mOutros->addAction(QStringLiteral("Exportar OSs p/ Web (Selecionadas)"), this, [this] {
        if (negado(Direito{"OS_OS_WEB"}))
            return;
        // An empty list is searched first. If no row is ticked after that, the message asks for
        // ticks and nothing is exported.
        if (linhas() == 0)
            pesquisar();
        QStringList numeros;
        for (const QVariantMap& l : marcados())
            numeros << l.value(QStringLiteral("NORDEM")).toString();
        if (numeros.isEmpty()) {
            ui::erro(QStringLiteral("Marque as OSs desejadas"));
            return;
        }
        abre_osweb(this, numeros);
    });
    web->setObjectName(QStringLiteral("act_web"));
    connect(mOutros, &QMenu::aboutToShow, web, [web] { web->setVisible(!negado(Direito{"OS_OS_WEB"})); });
    QAction* nfe = mOutros->addAction(QStringLiteral("Exportar p/ NFe (Selecionadas)"), this, [this] {
        if (negado(Direito{"OS_OS_FAT"}))
            return;
        // The ticked rows are judged as a group. An error text in the result stops the export and
        // is shown as it is.
        const oslista::SelecaoNFe s = oslista::selecao_nfe(marcados());
        if (!s.erro.isEmpty()) {
            ui::erro(s.erro);
            return;
        }
        abre_exportar_nfe(this, {s.numeros, osnfe::ids_ordens(s.idordens), s.idcliente, s.nomecliente, s.servicos,
                                 s.pecas});
    });
    nfe->setObjectName(QStringLiteral("act_nfe"));
    // the right is read when the menu opens, as the list reads its others
    connect(mOutros, &QMenu::aboutToShow, nfe, [nfe] { nfe->setVisible(!negado(Direito{"OS_OS_FAT"})); });
    // a quote made into a new order by the quotes' lookup, once its subsystem registers it
    QAction* importar = mOutros->addAction(QString::fromUtf8("Importar Orçamento"), this, [this] {
        // The property is set by the callback given to `executa`, so the dialog knows it was
        // called from the orders. The list is searched again only when the dialog is accepted.
        if (telas::executa(QStringLiteral("TBuscaOrcamentoForm"), this, [](QDialog& d) { d.setProperty("svar", QStringLiteral("os")); })
            == QDialog::Accepted)
            pesquisar();
    });
    importar->setObjectName(QStringLiteral("act_importar_orcamento"));
    // The entry stays visible but disabled while no dialog is registered under that name.
    connect(mOutros, &QMenu::aboutToShow, importar,
            [importar] { importar->setEnabled(telas::dialogo(QStringLiteral("TBuscaOrcamentoForm")) != nullptr); });
    // the shared receipt dialog, once its subsystem registers it
    QAction* recibo = mOutros->addAction(QStringLiteral("Recibo Simples"), this, [this] {
        if (const QVariant id = ordemAtual(true); id.isValid())
            osimp::recibo_simples(id, this);
    });
    recibo->setObjectName(QStringLiteral("ReciboSimple1"));
    connect(mOutros, &QMenu::aboutToShow, recibo, [recibo] { recibo->setEnabled(telas::dialogo(QStringLiteral("TReciboForm")) != nullptr); });
    estornar_ = mOutros->addAction(QStringLiteral("Estornar OS"), this, [this] { estornar(); });
    estornar_->setObjectName(QStringLiteral("act_estornar"));
    outros_->setMenu(mOutros);
    marcarTodos_ = new QToolButton(this);
    marcarTodos_->setObjectName(QStringLiteral("bt_marcar_todos"));
    marcarTodos_->setText(QStringLiteral("✓"));
    marcarTodos_->setToolTip(QStringLiteral("Marcar Todos"));
    marcarTodos_->setCheckable(true);
    // The new buttons go right after the delete button, and `pos` grows with each insertion so
    // they keep the sequence of the list.
    int pos = topo()->indexOf(excluir_) + 1;
    for (QWidget* w : std::initializer_list<QWidget*>{email, imprimir_, semValores_, faturar_, sms, varias, outros_, marcarTodos_})
        topo()->insertWidget(pos++, w);

    // "SMS": the client of the current row, whatever the list holds
    connect(sms, &QPushButton::clicked, this, [this] {
        // Without a current row the map is empty, so the SMS screen opens with blank client data.
        const int i = linhaAtual();
        const QVariantMap l = i >= 0 ? linha(i) : QVariantMap();
        abre_sms_os(this, l.value(QStringLiteral("IDCLIENTE")).toString(), l.value(QStringLiteral("NOMECLIENTE")).toString());
    });

    // filters: date, priority, three rows
    setPeriodo({QStringLiteral("Nenhum"), QStringLiteral("Cadastro"), QStringLiteral("Prazo de Entrega"), QStringLiteral("Entrega"),
                QStringLiteral("Conclusão"), QStringLiteral("Última Alteração")});
    auto* caixaPrioridade = new QGroupBox(QStringLiteral("Prioridade"), this);
    auto* lp = new QHBoxLayout(caixaPrioridade);
    prioridade_ = new QButtonGroup(this);
    const QStringList prioridades{QStringLiteral(":: Todas"), QStringLiteral("Urgente"), QStringLiteral("Alta"), QStringLiteral("Normal"),
                                  QStringLiteral("Baixa")};
    // The button ids are the positions in the list, and id 0 means all priorities. `pesquisa`
    // depends on that, so "Todas" has to stay first.
    for (int i = 0; i < prioridades.size(); ++i) {
        auto* r = new QRadioButton(prioridades[i], caixaPrioridade);
        r->setObjectName(QStringLiteral("rb_prioridade%1").arg(i));
        prioridade_->addButton(r, i);
        lp->addWidget(r);
    }
    prioridade_->button(0)->setChecked(true);
    filtros()->addWidget(caixaPrioridade);
    auto* caixaFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto* lf = new QGridLayout(caixaFiltros);
    lf->setVerticalSpacing(2);
    for (int i = 0; i < 3; ++i) {
        tipos_[size_t(i)] = new QComboBox(caixaFiltros);
        tipos_[size_t(i)]->setObjectName(QStringLiteral("cb_filtro%1").arg(i + 1));
        tipos_[size_t(i)]->setMinimumWidth(160);
        valores_[size_t(i)] = new QComboBox(caixaFiltros);
        valores_[size_t(i)]->setObjectName(QStringLiteral("tx_filtro%1").arg(i + 1));
        valores_[size_t(i)]->setEditable(true);
        valores_[size_t(i)]->setMinimumWidth(180);
        // Enter in this box starts a search; without this policy it would also add the typed text
        // to the suggestions.
        valores_[size_t(i)]->setInsertPolicy(QComboBox::NoInsert);
        lf->addWidget(tipos_[size_t(i)], i, 0);
        lf->addWidget(valores_[size_t(i)], i, 1);
        // A new kind makes the old value meaningless, so the suggestions are replaced before the
        // choice is stored.
        connect(tipos_[size_t(i)], &QComboBox::currentTextChanged, this, [this, i] {
            preparaValor(i);
            gravaConfig(QStringLiteral("filtro%1").arg(i + 1), tipos_[size_t(i)]->currentText());
        });
        connect(valores_[size_t(i)]->lineEdit(), &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    }
    filtros()->addWidget(caixaFiltros);

    // statuses on the left, information on the right of the grid
    auto* esquerda = new QWidget(this);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    marcaTudo_ = new QCheckBox(QStringLiteral("Marcar/Desm. Tudo"), esquerda);
    marcaTudo_->setObjectName(QStringLiteral("ck_marca_tudo"));
    situacoes_ = new QListWidget(esquerda);
    situacoes_->setObjectName(QStringLiteral("lst_situacoes"));
    // each tick is kept at once (a list left by closing the tab keeps its ticks too)
    connect(situacoes_, &QListWidget::itemChanged, this, [this] { gravaSituacoes(); });
    le->addWidget(marcaTudo_);
    le->addWidget(situacoes_, 1);
    esquerda->setFixedWidth(170);
    painel_ = new QWidget(this);
    painel_->setObjectName(QStringLiteral("pn_info"));
    auto* li = new QVBoxLayout(painel_);
    li->setContentsMargins(0, 0, 0, 0);
    auto* carregar = new QPushButton(QStringLiteral("Carregar Informações"), painel_);
    carregar->setObjectName(QStringLiteral("bt_carregar_info"));
    li->addWidget(carregar);
    for (size_t i = 0; i < rotulos_.size(); ++i) {
        // The counts read 0 until the information is loaded. The labels follow the positions of
        // `rotulos_informacoes`, which `carregarInformacoes` uses again.
        rotulos_[i] = new QLabel(oslista::rotulos_informacoes()[i] + u'0', painel_);
        li->addWidget(rotulos_[i]);
    }
    li->addWidget(new QLabel(QStringLiteral("Situações"), painel_));
    infoSituacoes_ = new QListWidget(painel_);
    infoSituacoes_->setObjectName(QStringLiteral("lst_info_situacoes"));
    li->addWidget(infoSituacoes_, 1);
    painel_->setFixedWidth(210);
    for (QLayout* l : {layout()}) {
        // The base list built the row that holds the grid, so it is found by looking for the
        // horizontal layout that contains it. The statuses go before the grid and the panel after
        // it.
        for (int i = 0; i < l->count(); ++i)
            if (auto* meio = qobject_cast<QHBoxLayout*>(l->itemAt(i)->layout()); meio && meio->indexOf(grade_) >= 0) {
                meio->insertWidget(0, esquerda);
                meio->addWidget(painel_);
            }
    }

    escondeSituacoes_ = new QCheckBox(QStringLiteral("Esconder Lista de Situações"), this);
    escondeSituacoes_->setObjectName(QStringLiteral("ck_esconde_situacoes"));
    escondePainel_ = new QCheckBox(QStringLiteral("Esconder Painel de Info."), this);
    escondePainel_->setObjectName(QStringLiteral("ck_esconde_painel"));
    rodape()->addWidget(escondeSituacoes_);
    rodape()->addWidget(escondePainel_);
    setTotais({{QStringLiteral("VLTOTAL"), QStringLiteral("Total")}});

    connect(marcaTudo_, &QCheckBox::toggled, this, [this](bool m) {
        {
            // Each item changed would otherwise save the whole list to disk. With the signals
            // blocked, the single save after this block covers them all.
            QSignalBlocker b(situacoes_);
            for (int i = 0; i < situacoes_->count(); ++i)
                situacoes_->item(i)->setCheckState(m ? Qt::Checked : Qt::Unchecked);
        }
        gravaSituacoes();
    });
    connect(carregar, &QPushButton::clicked, this, [this] { carregarInformacoes(); });
    // Uses `clicked` and not `toggled`, so that `preparaLayout` can set the box without writing
    // the setting back. The stored text says whether the panel is shown, hence "Nao" for a ticked
    // box.
    connect(escondePainel_, &QCheckBox::clicked, this, [this](bool m) {
        gravaConfig(QStringLiteral("ospainel"), m ? QStringLiteral("Nao") : QStringLiteral("Sim"));
        escondePainel(m);
    });
    connect(escondeSituacoes_, &QCheckBox::clicked, this, [this](bool m) {
        gravaConfig(QStringLiteral("ossituacoes"), m ? QStringLiteral("Nao") : QStringLiteral("Sim"));
        escondeSituacoes(m);
    });
    connect(faturar_, &QPushButton::clicked, this, [this] { faturar(); });
    connect(marcarTodos_, &QToolButton::toggled, this, [this](bool m) { marcarTodos(m); });
    // Keeps the sort with the two leading columns counted in: field 0 is stored as 2 and field 12
    // as 14. `preparaLayout` takes them off again.
    connect(grade_, &ui::Grade::ordemMudou, this, [this] {
        const QString arq = arq_ini(QStringLiteral("tabelas.ini"));
        ini::IniFile::setValue(arq, QStringLiteral("OS"), QStringLiteral("ORDEMGRID"), QString::number(grade_->ordem() + kDesvio));
        ini::IniFile::setValue(arq, QStringLiteral("OS"), QStringLiteral("ORDEMGRID2"), grade_->decrescente() ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// Rights may differ from the last time the list was shown, so the two buttons are updated on each
// showing.
void TFrameOS::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    email_->setEnabled(!negado(Direito{"OS_OS_MAIL"}));
    imprimir_->setEnabled(!negado(Direito{"OS_OS_IMP"}));
}

// Brings the screen in line with the stored settings. The filter kinds have to be set before
// `preparaValor` runs, since the suggestions depend on the kind chosen.
void TFrameOS::preparaLayout()
{
    // Kept in a member because the configured names serve both the headings here and the query
    // built in `consulta`.
    nomes_ = oslista::nomes_os();
    const os::ConfigOS c = os::config_os();
    situacaoConcluida_ = c.situacaoConcluida;
    destacaPrazo_ = c.destacaPrazo;
    const QString arq = arq_ini(QStringLiteral("tabelas.ini"));
    bool ok = false;
    const int ordem = ini::IniFile::value(arq, QStringLiteral("OS"), QStringLiteral("ORDEMGRID")).toInt(&ok);
    // A missing, non-numeric or too small value is ignored and the current order stays. A stored
    // 14 becomes field 12.
    if (ok && ordem >= kDesvio)
        grade_->setOrdem(ordem - kDesvio, ini::IniFile::value(arq, QStringLiteral("OS"), QStringLiteral("ORDEMGRID2")) == u"1");
    grade_->setTitulo(kDescricao, nomes_.nomDesc.isEmpty() ? QStringLiteral("Descrição") : nomes_.nomDesc);
    grade_->setTitulo(kSerie, nomes_.nomSerie.isEmpty() ? QStringLiteral("Nº de Serie") : nomes_.nomSerie);
    // A field without a configured name gets a numbered heading padded to two digits, such as
    // "Adicional 01".
    for (int i = 0; i < 6; ++i) {
        const QString n = nomes_.campo[size_t(i)];
        grade_->setTitulo(kCampo1 + i, n.isEmpty() ? QStringLiteral("Adicional %1").arg(i + 1, 2, 10, QChar(u'0')) : n);
    }
    const QStringList tipos = oslista::tipos_filtro(nomes_);
    for (int i = 0; i < 3; ++i) {
        QComboBox* c = tipos_[size_t(i)];
        // Clearing and filling the box changes its text, and the connected handler would write
        // those passing texts over the stored choice before it is read below.
        QSignalBlocker b(c);
        c->clear();
        c->addItems(tipos);
        // a stored text that is not among the kinds is shown as it is
        c->setEditable(false);
        const QString guardado = leConfig(QStringLiteral("filtro%1").arg(i + 1));
        const int k = c->findText(guardado);
        if (k >= 0)
            c->setCurrentIndex(k);
        else {
            // Added at the end and selected, so the next save does not silently replace it with
            // another kind.
            c->addItem(guardado);
            c->setCurrentIndex(c->count() - 1);
        }
    }
    // Only the exact text "Nao" hides the panel; a missing setting shows it.
    const bool semPainel = leConfig(QStringLiteral("ospainel")) == u"Nao";
    escondePainel_->setChecked(semPainel);
    escondePainel(semPainel);
    carregaSituacoes();
    // Needed because the signals that normally do this were blocked while the kinds were set.
    for (int i = 0; i < 3; ++i)
        preparaValor(i);
}

// Fills the list of statuses and restores the ticks by name, so a renamed or new status starts
// without one.
void TFrameOS::carregaSituacoes()
{
    const auto s = oslista::situacoes_os(DM->Database, DM->empresa());
    // Setting the ticks would otherwise trigger `gravaSituacoes` halfway through and save a list
    // only partly restored.
    QSignalBlocker b(situacoes_);
    // When the query returns no status, the list already on screen is kept.
    if (!s.empty()) {
        situacoes_->clear();
        for (const auto& x : s) {
            auto* it = new QListWidgetItem(x.situacao, situacoes_);
            // Items can be ticked but not selected, so the list shows no current status that might
            // be taken for a filter.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
    }
    const QString arq = arq_ini(QStringLiteral("situacoes.ini"));
    for (int i = 0; i < situacoes_->count(); ++i)
        situacoes_->item(i)->setCheckState(ini::IniFile::value(arq, QStringLiteral("listaos"), situacoes_->item(i)->text()) == u"Sim"
                                                ? Qt::Checked
                                                : Qt::Unchecked);
    const bool esconde = leConfig(QStringLiteral("ossituacoes")) == u"Nao";
    escondeSituacoes_->setChecked(esconde);
    escondeSituacoes(esconde);
}

void TFrameOS::gravaSituacoes()
{
    ini::IniFile f;
    const QString arq = arq_ini(QStringLiteral("situacoes.ini"));
    // The file is loaded first and written back whole, so entries for statuses not in the current
    // list are kept. All ticks go out in one save.
    f.load(arq);
    for (int i = 0; i < situacoes_->count(); ++i)
        f.write(QStringLiteral("listaos"), situacoes_->item(i)->text(),
                situacoes_->item(i)->checkState() == Qt::Checked ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    f.saveAs(arq);
}

void TFrameOS::preparaValor(int i)
{
    QComboBox* v = valores_[size_t(i)];
    v->clear();
    v->addItems(oslista::valores_filtro(DM->Database, DM->empresa(), tipos_[size_t(i)]->currentText()));
    // A combo box selects the first item added to it while empty, which would act as a filter
    // nobody chose. The index and the text are cleared for that reason.
    v->setCurrentIndex(-1);
    v->setEditText(QString());
}

void TFrameOS::escondePainel(bool esconde) { painel_->setVisible(!esconde); }

void TFrameOS::escondeSituacoes(bool esconde)
{
    situacoes_->parentWidget()->setVisible(!esconde);
}

// Matches the caption of the button exactly. A text that fits none of them leaves the current
// choice as it was.
void TFrameOS::setPrioridade(const QString& prioridade)
{
    for (QAbstractButton* b : prioridade_->buttons())
        if (b->text() == prioridade)
            b->setChecked(true);
}

// Reads the widgets as they are now and runs no query. The three filter rows are passed on even
// when their value is empty.
oslista::Pesquisa TFrameOS::pesquisa() const
{
    oslista::Pesquisa p;
    for (int i = 0; i < situacoes_->count(); ++i)
        if (situacoes_->item(i)->checkState() == Qt::Checked)
            p.situacoes << situacoes_->item(i)->text();
    const Periodo d = periodo();
    // The type is the position in the list given to `setPeriodo`, cast straight to the enum, so
    // both must keep the same sequence.
    p.porData = oslista::PorData(d.tipo);
    p.inicio = d.inicio;
    p.fim = d.fim;
    // Id 0 is "Todas" and leaves the priority empty. With no button checked the id is -1, so the
    // test also guards the pointer used next.
    if (prioridade_->checkedId() > 0)
        p.prioridade = prioridade_->checkedButton()->text();
    for (int i = 0; i < 3; ++i)
        p.filtros[size_t(i)] = {tipos_[size_t(i)]->currentText(), valores_[size_t(i)]->currentText()};
    return p;
}

// The arguments of the base list are ignored, since its search box is hidden and the criteria come
// from this screen's own filters.
db::Consulta TFrameOS::consulta(int, const QString&)
{
    const oslista::Comando c = oslista::consulta(pesquisa(), nomes_, DM->empresa());
    return {c.sql, c.parametros};
}

// Reads the order afresh from the database and gives an empty map when it is not there.
// `ordemAtual` uses that to notice an order deleted after the list was loaded.
QVariantMap TFrameOS::carrega(const QVariant& id)
{
    const auto o = osfat::ordem_fat(DM->Database, id);
    if (!o)
        return {};
    return {{"IDORDEM", o->idordem}, {"NORDEM", o->nordem}, {"SITUACAO", o->situacao}};
}

void TFrameOS::novo() { abre_nova_os(this); }

void TFrameOS::edita(const QVariant& id) { abre_os(this, id, true); }

bool TFrameOS::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({QStringLiteral("Deseja excluir o registro selecionado?") + u'\n' + QStringLiteral("Número: ") + r.value(QStringLiteral("NORDEM")).toString(),
                     QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameOS::exclui(const QVariant& id)
{
    reparcelamentos::com_desfazer([&] { os::exclui_os(DM->Database, id, DM->empresa()); });
}

// Gives the id of the current row, or an invalid value when there is none that can be used;
// callers test `isValid()` before acting. With `confere` the row must also agree with `codigo`.
QVariant TFrameOS::ordemAtual(bool confere)
{
    const int i = linhaAtual();
    if (i < 0)
        return {};
    const QVariant id = linha(i).value(QStringLiteral("IDORDEM"));
    // The row may be older than the database, so the order is looked up again before an action
    // touches it.
    if (id.toInt() == 0 || carrega(id).isEmpty())
        return {};
    // Compared as values and as text, so the same number held in two types, such as 12 and "12",
    // is not taken for a mismatch.
    if (confere && codigo != id && codigo.toString() != id.toString()) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return {};
    }
    return id;
}

void TFrameOS::faturar()
{
    // the right is checked when the action runs, not only by the button
    if (negado(Direito{"OS_OS_FAT"}))
        return;
    const QVariant id = ordemAtual(true);
    if (!id.isValid())
        return;
    // The search rebuilds the rows, so the order is located again afterwards. If the screen
    // reports nothing done, the list stays untouched.
    if (abre_faturamento_os(this, id)) {
        pesquisar();
        localiza(id);
    }
}

// Reverses an order after a confirmation that names the order and the status it goes back to. The
// right asked for is the one for deleting.
void TFrameOS::estornar()
{
    if (negado(Direito{"OS_OS_DEL"}))
        return;
    const QVariant id = ordemAtual(true);
    if (!id.isValid())
        return;
    // Read once, so the status named in the question is the one written by the reversal.
    const QString cad = os::config_os().situacaoCadastro;
    const QString texto = QStringLiteral("Confirma o estorna da OS?") + u'\n' + QStringLiteral("Número: ") + carrega(id).value(QStringLiteral("NORDEM")).toString()
                          + QStringLiteral("\n\n") + QStringLiteral("Com isso os produtos voltarão para o estoque e o faturamento será excluído.") + u'\n'
                          + QStringLiteral("A situação da OS voltará para: ") + cad;
    if (ui::show({texto, QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        // A false result means the reversal did not go through: the list is searched again, but
        // the order is not located. A database error is shown and leaves the list as it was.
        if (!reparcelamentos::com_desfazer(
                [&] { os::estorna_os(DM->Database, id, cad, {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}); })) {
            pesquisar();
            return;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    pesquisar();
    localiza(id);
}

void TFrameOS::exportarExcel()
{
    if (!pode(Acao::Exportar))
        return;
    // Searches first, so the sheet follows the filters now on screen and not those of an earlier
    // search.
    pesquisar();
    exportarPlanilha();
}

// Runs the counts for today's date and replaces both the labels and the list of statuses with
// their totals.
void TFrameOS::carregarInformacoes()
{
    const oslista::Informacoes inf = oslista::informacoes(DM->Database, DM->empresa(), QDate::currentDate());
    for (size_t i = 0; i < rotulos_.size(); ++i)
        rotulos_[i]->setText(oslista::rotulos_informacoes()[i] + QString::number(inf.contagens[i]));
    infoSituacoes_->clear();
    for (const auto& s : inf.situacoes) {
        // Shows the count before the name, as in "[3] Aberta".
        auto* it = new QListWidgetItem(QStringLiteral("[%1] %2").arg(s.total).arg(s.situacao), infoSituacoes_);
        const QColor fonte = situacoes::cor_texto(s.cor);
        if (fonte.isValid())
            it->setForeground(fonte);
        const QColor fundo = situacoes::cor_texto(s.corfundo);
        // White counts as no colour of its own, so the item keeps the list's normal background.
        if (fundo.isValid() && s.corfundo.trimmed() != QLatin1String("clWhite"))
            it->setBackground(fundo);
    }
}

// With the panel hidden the counting queries are skipped. Showing it again does not load them by
// itself: the next change of rows or the load button does.
void TFrameOS::linhasMudaram()
{
    // a search, or an order saved from its editor, shows the counts of the orders as they now are
    if (!escondePainel_->isChecked())
        carregarInformacoes();
}

// Reaches only the rows loaded at this moment; rows from a later search are not ticked by it.
void TFrameOS::marcarTodos(bool marcar)
{
    for (int i = 0; i < linhas(); ++i)
        grade_->modelo()->setMarcada(i, marcar);
}

// Gives text and background colours for one cell. The overdue pair is set first, then each status
// colour that is valid replaces its own half, so a status with just a text colour keeps the
// overdue red behind it.
std::pair<QColor, QColor> TFrameOS::cores(const QVariantMap& l, int campo) const
{
    QColor fonte, fundo;
    const QDate prazo = l.value(QStringLiteral("DATAPENTREGA")).toDate();
    // A deadline of today is not overdue yet, and an order in the completed status is not
    // highlighted however old its deadline. A column that is not a field, with a negative number,
    // stays out of the highlight.
    if (destacaPrazo_ && campo >= 0 && prazo.isValid() && l.value(QStringLiteral("SITUACAO")).toString() != situacaoConcluida_
        && QDate::currentDate() > prazo) {
        fundo = Qt::red;
        fonte = Qt::white;
    }
    const QString cor = l.value(QStringLiteral("COR")).toString();
    if (!cor.isEmpty() && situacoes::cor_texto(cor).isValid())
        fonte = situacoes::cor_texto(cor);
    const QString corFundo = l.value(QStringLiteral("CORFUNDO")).toString();
    // White is what a status without a colour carries, so it must not cover the overdue red.
    if (!corFundo.isEmpty() && corFundo != QLatin1String("clWhite") && situacoes::cor_texto(corFundo).isValid())
        fundo = situacoes::cor_texto(corFundo);
    return {fonte, fundo};
}

// The text colour is the same for all fields, so any valid field number would do; 0 lets the
// overdue white apply.
QColor TFrameOS::corLinha(const QVariantMap& l) const { return cores(l, 0).first; }

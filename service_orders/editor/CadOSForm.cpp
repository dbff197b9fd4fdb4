#include "service_orders/editor/CadOSForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/permissoes.h"
#include "core/direitos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "service_orders/os/linhas_os.h"
#include "stock/seriais/abre_series.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QTreeWidget>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using money::Decimal;

namespace {

// An account chosen from the chart's tree (parents above their children); the box keeps every
// account as an item, so the field mapper finds it by id.
class ContaEmArvore : public QComboBox
{
public:
    explicit ContaEmArvore(const std::vector<os::ContaArvore>& contas, QWidget* parent = nullptr) : QComboBox(parent), contas_(contas)
    {
        addItem(QString(), QVariant());
        for (const auto& c : contas_)
            addItem(c.descricao, c.id);
    }
    void showPopup() override
    {
        auto* popup = new QTreeWidget;
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setWindowFlags(Qt::Popup);
        popup->setObjectName(QStringLiteral("arvore_contas"));
        popup->setHeaderHidden(true);
        QHash<int, QTreeWidgetItem*> itens;
        for (const auto& c : contas_) {
            auto* it = new QTreeWidgetItem(QStringList{c.descricao});
            it->setData(0, Qt::UserRole, c.id);
            itens.insert(c.id, it);
        }
        for (const auto& c : contas_) {
            QTreeWidgetItem* mae = c.mae != c.id ? itens.value(c.mae) : nullptr;
            if (mae)
                mae->addChild(itens.value(c.id));
            else
                popup->addTopLevelItem(itens.value(c.id));
        }
        popup->expandAll();
        if (QTreeWidgetItem* atual = itens.value(currentData().toInt()))
            popup->setCurrentItem(atual);
        QObject::connect(popup, &QTreeWidget::itemActivated, popup, [this, popup](QTreeWidgetItem* it) {
            setCurrentIndex(findData(it->data(0, Qt::UserRole)));
            popup->close();
        });
        QObject::connect(popup, &QTreeWidget::itemClicked, popup, [this, popup](QTreeWidgetItem* it) {
            setCurrentIndex(findData(it->data(0, Qt::UserRole)));
            popup->close();
        });
        popup->resize(std::max(width(), 260), 260);
        popup->move(mapToGlobal(QPoint(0, height())));
        popup->show();
        arvore_ = popup;
    }
    QTreeWidget* arvore() const { return arvore_; }

private:
    std::vector<os::ContaArvore> contas_;
    QPointer<QTreeWidget> arvore_;
};


const QString kTravada = QStringLiteral("Essa OS já se encontra em edição em outro terminal.\rO botão de gravar foi desabilitado.");


os::Sessao sessao() { return {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}; }

QLabel* rotulo(const QString& t) { return new QLabel(t); }

void caixa(const QString& texto, const QString& titulo, ui::Icon icone) { ui::mensagem(texto, titulo, icone); }

// A grid column chosen from a drop-down list ("Baixar do Estoque?", "Categoria").
class Lista : public QStyledItemDelegate
{
public:
    Lista(QStringList itens, QObject* pai) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->addItems(itens_);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        static_cast<QComboBox*>(e)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
    }

private:
    QStringList itens_;
};

} // namespace

TCadOSForm::TCadOSForm(std::unique_ptr<os::Documento> doc, QWidget* parent)
    : ui::EditorDocumento(parent), doc_(std::move(doc)), cfg_(os::config_os()), campos_(this)
{
    setObjectName(QStringLiteral("CadOSForm"));
    setWindowTitle(QStringLiteral("Ordem de Serviço"));
    for (int i = 1; i <= 3; ++i) {
        tabProd_[size_t(i - 1)] = config::nome_tabela_preco(i);
        tabServ_[size_t(i - 1)] = config::nome_tabela_servico(i);
    }
    monta();
    campos_.poe(doc_->ordem());
    cliente_->setEscolha({doc_->ordem().value("IDCLIENTE").toString(), doc_->ordem().value("NOMECLIENTE").toString(), {}});
    vendedor_->setEscolha({doc_->ordem().value("IDVENDEDOR").toString(), doc_->ordem().value("VENDEDOR").toString(), {}});
    tecnico_->setEscolha({doc_->ordem().value("IDTECNICO").toString(), doc_->ordem().value("TECNICO").toString(), {}});
    for (int g = 0; g < 4; ++g)
        grades_[size_t(g)]->setLinhas(doc_->linhas[g]);
    setEstado(doc_->nova() ? Estado::Inserindo : Estado::Editando);
    aplicaConfiguracoes();
    resize(1180, 700);
}

TCadOSForm::~TCadOSForm() = default;

void TCadOSForm::monta()
{
    paginas_ = new QTabWidget(this);
    paginas_->addTab(pagina1(), QStringLiteral("&1. Informações da OS"));
    paginas_->addTab(pagina2(), QStringLiteral("&2. Produtos e Peças Utilizadas / Serviços Executados"));
    paginas_->addTab(pagina3(), QStringLiteral("&3. Outras Informações"));
    paginas_->addTab(pagina4(), QStringLiteral("&4. Serviços Terceirizados"));
    // the totals follow the lines when the user leaves the lines' page
    connect(paginas_, &QTabWidget::currentChanged, this, [this](int) { somaItens(); });

    imagens_ = new QPushButton(QStringLiteral("Imagens / Arquivos"), this);
    imagens_->setObjectName(QStringLiteral("bt_imagens"));
    historicos_ = new QPushButton(QStringLiteral("Históricos da OS"), this);
    historicos_->setObjectName(QStringLiteral("bt_historicos"));
    historicos_->setEnabled(false);
    anotacoes_ = new QLabel(QStringLiteral("* Contém Anotações Gerais"), this);
    anotacoes_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    anotacoes_->setVisible(!doc_->ordem().value("ANOTA").toString().isEmpty());
    gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
    gravar_->setObjectName(QStringLiteral("bt_gravar"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton* b : {imagens_, historicos_, gravar_, cancelar_})
        b->setAutoDefault(false);
    connect(imagens_, &QPushButton::clicked, this, [this] {
        if (doc_->nova())
            caixa(QStringLiteral("Salve a OS para poder anexar Imagens e Documentos."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
    });
    connect(historicos_, &QPushButton::clicked, this, [this] { historicosOS(); });
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { reject(); });
    tecla(Qt::Key_F5, gravar_);

    auto* barra = new QHBoxLayout;
    barra->addWidget(imagens_);
    barra->addWidget(historicos_);
    barra->addWidget(anotacoes_);
    barra->addStretch(1);
    barra->addWidget(gravar_);
    barra->addWidget(cancelar_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(paginas_, 1);
    todo->addLayout(barra);
}

QWidget* TCadOSForm::pagina1()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    int r = 0;
    auto linha = [&](const QString& t, QWidget* w, int col = 0, int span = 1) {
        g->addWidget(rotulo(t), r, col * 2);
        g->addWidget(w, r, col * 2 + 1, 1, span);
    };
    auto* nordem = campos_.texto(QStringLiteral("NORDEM"), 20);
    nordem->setReadOnly(true);
    linha(QStringLiteral("Nº da OS:"), nordem);
    linha(QStringLiteral("Data de Cadastro:"), campos_.data(QStringLiteral("DATACADASTRO")), 1);
    linha(QStringLiteral("Nº de Protocolo:"), campos_.texto(QStringLiteral("NPROTOCOLO"), 50), 2);
    ++r;
    cliente_ = new ui::CampoBusca(QStringLiteral("cliente"), true, p);
    campos_.liga(QStringLiteral("IDCLIENTE"), cliente_->codigo(), ui::Campos::Tipo::Texto);
    campos_.liga(QStringLiteral("NOMECLIENTE"), cliente_->nome(), ui::Campos::Tipo::Texto);
    cliente_->resolve = [](const QString& cod) -> std::optional<ui::Escolha> {
        const auto c = os::cliente_por_codigo(DM->Database, DM->empresa(), cod);
        if (!c)
            return std::nullopt;
        return ui::Escolha{c->cod, c->razao, {{QStringLiteral("CONTATO"), c->contato}}};
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        busca_cliente(this, QStringLiteral("os"), this);
        return std::nullopt; // the receiver filled the order
    };
    cliente_->cadastra = [this] {
        setProperty("idcliente", QVariant());
        telas::executa(QStringLiteral("TCadCliForm"), this);
    };
    connect(cliente_, &ui::CampoBusca::escolhido, this, [this](const ui::Escolha& e) {
        auto* sol = qobject_cast<QLineEdit*>(campos_.controle(QStringLiteral("SOLICITANTE")));
        if (sol && sol->text().isEmpty())
            sol->setText(e.linha.value(QStringLiteral("CONTATO")).toString());
    });
    linha(QStringLiteral("Cliente:"), cliente_, 0, 3);
    auto* dados = new QPushButton(QStringLiteral("Equip. do Cliente"), p);
    dados->setToolTip(QStringLiteral("Localizar Equipamentos do Cliente"));
    equipCliente_ = dados;
    connect(dados, &QPushButton::clicked, this, [this] {
        if (cliente_->textoNome().isEmpty())
            return caixa(QStringLiteral("Selecione o cliente."), QStringLiteral("ERRO"), ui::Icon::Error);
        TBuscaEquipForm f(this, cliente_->textoCodigo(), this);
        f.setWindowTitle(cliente_->textoCodigo() + QStringLiteral(" - ") + cliente_->textoNome());
        ui::execDialog(f);
    });
    g->addWidget(dados, r, 4);
    auto* cadastro = new QPushButton(QStringLiteral("Dados"), p);
    cadastro->setObjectName(QStringLiteral("bt_dados_cliente"));
    connect(cadastro, &QPushButton::clicked, this, [this] { dadosCliente(); });
    g->addWidget(cadastro, r, 5);
    ++r;
    linha(QStringLiteral("Solicitante:"), campos_.texto(QStringLiteral("SOLICITANTE"), 100), 0, 3);
    linha(QStringLiteral("Fone:"), campos_.texto(QStringLiteral("FONESOLICITANTE"), 15), 2);
    ++r;
    auto* descricao = campos_.texto(QStringLiteral("DESCRICAO"), 200);
    const QString nomDesc = cfg_.nomDesc, nomSerie = cfg_.nomSerie;
    linha(nomDesc.isEmpty() ? QStringLiteral("Descrição:") : nomDesc + u':', descricao, 0, 3);
    auto* equip = new QPushButton(QStringLiteral("..."), p);
    equip->setToolTip(QStringLiteral("Equipamentos"));
    auto abreEquip = [this] {
        TBuscaEquipOSForm f(this, this);
        ui::execDialog(f);
    };
    connect(equip, &QPushButton::clicked, this, abreEquip);
    aoEnter(descricao, abreEquip);
    g->addWidget(equip, r, 4);
    ++r;
    auto* serie = campos_.texto(QStringLiteral("NSERIE"), 30);
    connect(serie, &QLineEdit::editingFinished, this, [this] { serieSaiu(); });
    linha(nomSerie.isEmpty() ? QStringLiteral("Nº de Serie:") : nomSerie + u':', serie);
    auto* marca = campos_.opcao(QStringLiteral("MARCA"), os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("MARC")), true, 100);
    connect(marca->lineEdit(), &QLineEdit::editingFinished, this, [this] { marcaSaiu(); });
    linha(QStringLiteral("Marca:"), marca, 1);
    linha(QStringLiteral("Volts:"), campos_.opcao(QStringLiteral("VOLTS"), {"110", "220", "380", "110/220"}, true, 10), 2);
    ++r;
    QStringList situacoes = os::nomes_situacoes(DM->Database, DM->empresa());
    if (!cfg_.concluiNaEdicao)
        situacoes.removeAll(cfg_.situacaoConcluida);
    linha(QStringLiteral("Situação Atual:"), campos_.opcao(QStringLiteral("SITUACAO"), situacoes), 0);
    linha(QStringLiteral("Prioridade:"), campos_.opcao(QStringLiteral("PRIORIDADE"), {"Urgente", "Alta", "Normal", "Baixa"}), 1);
    ++r;
    vendedor_ = new ui::CampoBusca(QStringLiteral("vendedor"), false, p);
    tecnico_ = new ui::CampoBusca(QStringLiteral("tecnico"), false, p);
    for (auto [campo, papel, tipo] : {std::tuple{vendedor_, os::Papel::Vendedor, 1}, {tecnico_, os::Papel::Tecnico, 2}}) {
        campo->resolve = [papel = papel](const QString& id) -> std::optional<ui::Escolha> {
            const QString nome = os::funcionario(DM->Database, DM->empresa(), papel, id);
            if (nome.isEmpty())
                return std::nullopt;
            return ui::Escolha{id.trimmed(), nome, {}};
        };
        campo->busca = [this, tipo = tipo]() -> std::optional<ui::Escolha> {
            busca_funcionario(this, tipo, false, QString(), this);
            return std::nullopt;
        };
    }
    linha(QStringLiteral("Vendedor:"), vendedor_, 0);
    linha(QStringLiteral("Técnico:"), tecnico_, 1);
    ++r;
    auto* dias = campos_.inteiro(QStringLiteral("DATAPENTREGADIAS"));
    connect(dias, &QLineEdit::textEdited, this, [this] { prazoMudou(); });
    auto* prazo = campos_.data(QStringLiteral("DATAPENTREGA"));
    prazo->setMinimumWidth(90);
    connect(prazo, &QLineEdit::editingFinished, this, [this] { dataPrazoSaiu(); });
    auto* prazoBox = new QWidget;
    auto* ph = new QHBoxLayout(prazoBox);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(dias);
    ph->addWidget(prazo);
    linha(QStringLiteral("Prazo Conclusão (dias):"), prazoBox, 0);
    linha(QStringLiteral("Data de Conclusão:"), campos_.data(QStringLiteral("DATACONCLUSAO")), 1);
    linha(QStringLiteral("Entregue em:"), campos_.data(QStringLiteral("DATAENTREGA")), 2);
    ++r;
    auto* hi = campos_.texto(QStringLiteral("HORAINI"), 10);
    auto* hf = campos_.texto(QStringLiteral("HORAFIN"), 10);
    for (QLineEdit* h : {hi, hf}) {
        h->setInputMask(QStringLiteral("99:99;_"));
        connect(h, &QLineEdit::editingFinished, this, [this, h] { horaSaiu(h); });
    }
    auto* horas = new QWidget;
    auto* hh = new QHBoxLayout(horas);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(hi);
    hh->addWidget(hf);
    linha(QStringLiteral("Hora Inicial / Final:"), horas, 0);
    linha(QStringLiteral("Tipo de Atendimento:"),
          campos_.opcao(QStringLiteral("TIPOATENDIMENTO"), QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("OSTP"))), 1);
    linha(QStringLiteral("Local de Atendimento:"),
          campos_.opcao(QStringLiteral("LOCALATENDIMENTO"), QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("OSLC"))), 2);
    ++r;
    linha(QStringLiteral("Nota Fiscal Serviço:"), campos_.texto(QStringLiteral("NFISCAL"), 20), 0);
    linha(QStringLiteral("Emissão:"), campos_.data(QStringLiteral("NFISCALDATA")), 1);
    ++r;
    linha(QStringLiteral("Nota Fiscal Produtos:"), campos_.texto(QStringLiteral("NFISCALPROD"), 20), 0);
    linha(QStringLiteral("Emissão:"), campos_.data(QStringLiteral("NFISCALDATAPROD")), 1);
    ++r;
    auto* garantia = campos_.opcao(QStringLiteral("GARANTIA"), {QString(), "Sim", "Não"});
    auto* dataGarantia = campos_.data(QStringLiteral("GARANTIADATA"));
    connect(garantia, &QComboBox::currentTextChanged, dataGarantia, [dataGarantia](const QString& t) { dataGarantia->setEnabled(t == u"Sim"); });
    linha(QStringLiteral("Garantia Serviços:"), garantia, 0);
    linha(QStringLiteral("Data Garantia:"), dataGarantia, 1);
    ++r;
    linha(QStringLiteral("Defeito Relatado / Constatado:"), campos_.memo(QStringLiteral("DEFEITO"), 3000), 0, 5);
    ++r;
    linha(QStringLiteral("Reparos / Manutenção:"), campos_.memo(QStringLiteral("REPARO"), 3000), 0, 5);
    ++r;

    // the totals block of the kit, one box under the other, each box bound to its column
    auto* totais = new ui::BlocoTotais(QStringLiteral("Orçamento"));
    totais->setVertical(true);
    orcamento_ = totais;
    auto* o = totais->grade();
    auto dinheiro = [&](const QString& t, const char* c, bool ro_ = false) {
        auto* m = totais->adiciona(QString::fromLatin1(c), t, !ro_);
        campos_.liga(QString::fromLatin1(c), m, ui::Campos::Tipo::Valor);
        return m;
    };
    auto ao_lado = [&](const char* chave, QWidget* w, int coluna) { o->addWidget(w, totais->linha(QString::fromLatin1(chave)), coluna); };
    dinheiro(QStringLiteral("Total Produtos:"), "VLPECAS", true);
    dinheiro(QStringLiteral("Total Serviços:"), "VLSERVICOS", true);
    auto* desc = dinheiro(QStringLiteral("Desconto:"), "VLDESCONTO");
    auto* descp = campos_.valor(QStringLiteral("VLDESCONTOPORC"));
    ao_lado("VLDESCONTO", descp, 2);
    auto* acr = dinheiro(QStringLiteral("Acréscimo:"), "VLACRESCIMO");
    auto* acrp = campos_.valor(QStringLiteral("VLACRESCIMOPORC"));
    ao_lado("VLACRESCIMO", acrp, 2);
    auto* desl = dinheiro(QStringLiteral("Deslocamento:"), "VLDESLOCAMENTO");
    auto* km = campos_.valor(QStringLiteral("KMTOTAL"));
    ao_lado("VLDESLOCAMENTO", km, 2);
    ao_lado("VLDESLOCAMENTO", rotulo(QStringLiteral(" Km")), 3);
    auto* vlkm = dinheiro(QStringLiteral("Valor por KM:"), "VLKM");
    dinheiro(QStringLiteral("Valor Total:"), "VLTOTAL", true);
    dinheiro(QStringLiteral("Faturado:"), "VLSALDO", true);
    int ro = o->rowCount();
    o->addWidget(rotulo(QStringLiteral("Forma de Pagamento:")), ro, 0);
    o->addWidget(campos_.opcao(QStringLiteral("FORMADEPAGTO"), QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("ES"))), ro, 1, 1, 3);
    ++ro;
    o->addWidget(rotulo(QStringLiteral("Condições:")), ro, 0);
    o->addWidget(campos_.texto(QStringLiteral("CONDPAGTO"), 20), ro, 1, 1, 3);
    for (auto [edit, ajuste, porc] : {std::tuple{descp, os::Ajuste::Desconto, true}, {desc, os::Ajuste::Desconto, false},
                                       {acrp, os::Ajuste::Acrescimo, true}, {acr, os::Ajuste::Acrescimo, false}})
        connect(edit, &QLineEdit::editingFinished, this, [this, a = ajuste, p = porc] {
            sincroniza([&](db::Record& o) { os::ajusta_os(o, a, p); });
        });
    connect(km, &QLineEdit::editingFinished, this, [this] { deslocamento(); });
    connect(vlkm, &QLineEdit::editingFinished, this, [this] { deslocamento(); });
    connect(desl, &QLineEdit::editingFinished, this, [this] { sincroniza(os::somatotal_os); });

    adicionais_ = new QGroupBox(QStringLiteral("Adicionais"));
    auto* ad = new QFormLayout(adicionais_);
    for (int i = 1; i <= 6; ++i) {
        const QString titulo = config::campo_os(i);
        auto* c = campos_.texto(QStringLiteral("CAMPO%1").arg(i), 200);
        ad->addRow(titulo, c);
        if (titulo.isEmpty()) {
            c->setVisible(false);
            if (QWidget* l = ad->labelForField(c))
                l->setVisible(false);
        }
    }
    adicionais_->setVisible(config::campos_os());
    lado_ = new QVBoxLayout;
    lado_->addWidget(orcamento_);
    lado_->addWidget(adicionais_);
    lado_->addStretch(1);
    g->addLayout(lado_, 0, 6, r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

QWidget* TCadOSForm::pagina2()
{
    const bool altPreco = cfg_.alteraPrecoProduto, altPrecoS = cfg_.alteraPrecoServico;
    const bool avulso = cfg_.produtoAvulso, avulsoS = cfg_.servicoAvulso;
    const bool manual = cfg_.baixaManual;
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* topo = new QHBoxLayout;
    auto* tabela = campos_.opcao(QStringLiteral("TABELAPRECO"), documentos::tabelas_oferecidas(config::tabelas_preco(), tabProd_));
    tabela->setMinimumWidth(140);
    topo->addWidget(rotulo(QStringLiteral("Tabela de Preço (Produtos):")));
    topo->addWidget(tabela);
    modoCodigo_ = new QComboBox;
    modoCodigo_->setObjectName(QStringLiteral("cb_modocodigo"));
    modoCodigo_->addItems({QStringLiteral("por Código de Barras"), QStringLiteral("por Referência")});
    topo->addWidget(modoCodigo_);
    codigo_ = new QLineEdit;
    codigo_->setObjectName(QStringLiteral("sEdit3"));
    aoEnter(codigo_, [this] { incluiPorCodigo(); });
    topo->addWidget(codigo_, 1);
    topo->addWidget(rotulo(QStringLiteral("(qtde * cod)")));
    retirar_[0] = new QPushButton(QStringLiteral("Retirar Produto"));
    retirar_[0]->setObjectName(QStringLiteral("bt_retirarproduto"));
    topo->addWidget(retirar_[0]);
    v->addLayout(topo);

    using C = ui::ColunaEditavel;
    grades_[0] = new ui::GradeEditavel({C{"MAIS", "+", 24, -1, false, true}, C{"NPROD", "Código", 90},
                                        C{"DESCRICAO", "Descrição", 300, -1, avulso, true}, C{"VALOR", "Valor", 90, 2, altPreco},
                                        C{"QTDE", "Qtde", 70, 3}, C{"VALORTOTAL", "Valor Total", 90, 2, false},
                                        C{"BAIXA", "Baixar do Estoque?", 110}, C{"DATABAIXA", "Data da Baixa", 90, -1, !manual},
                                        C{"OBS", "Observações (ctrl + enter pular linha)", 260}});
    grades_[0]->setObjectName(QStringLiteral("grid_osprod"));
    grades_[0]->setColumnHidden(6, !manual);
    grades_[0]->setItemDelegateForColumn(6, new Lista({QString(), QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Baixado")}, this));
    v->addWidget(grades_[0], 1);

    auto* meio = new QHBoxLayout;
    meio->addWidget(rotulo(QStringLiteral("Tabela de Preço (Serviços):")));
    auto* tabelaS = campos_.opcao(QStringLiteral("TABELAPRECOS"), documentos::tabelas_oferecidas(config::tabelas_preco_servico(), tabServ_));
    tabelaS->setMinimumWidth(140);
    meio->addWidget(tabelaS);
    meio->addStretch(1);
    retirar_[1] = new QPushButton(QStringLiteral("Retirar Serviço"));
    retirar_[1]->setObjectName(QStringLiteral("bt_retirarservico"));
    meio->addWidget(retirar_[1]);
    v->addLayout(meio);
    grades_[1] = new ui::GradeEditavel({C{"MAIS", "+", 24, -1, false, true}, C{"NSERVICO", "Código", 90},
                                        C{"DESCRICAO", "Descrição", 300, -1, avulsoS, true}, C{"VALOR", "Valor", 90, 2, altPrecoS},
                                        C{"QTDE", "Qtde", 70, 3}, C{"VALORTOTAL", "Valor Total", 90, 2, false},
                                        C{"OBS", "Observações (ctrl + enter pular linha)", 260}});
    grades_[1]->setObjectName(QStringLiteral("grid_osserv"));
    v->addWidget(grades_[1], 1);

    for (int g : {0, 1}) {
        auto* grade = grades_[size_t(g)];
        const os::Grade tipo = os::Grade(g);
        grade->novaLinha = [] { return QVariantMap(); };
        grade->aceita = [this, grade, tipo](int linha, const QString& campo, const QVariant& valor) {
            // a line written off in the manual mode keeps all but its remark
            if (tipo == os::Grade::Produtos && cfg_.baixaManual && campo != u"OBS") {
                const QVariant baixa = grade->linha(linha).value(QStringLiteral("DATABAIXA"));
                if (baixa.isValid() && !baixa.isNull())
                    return false;
            }
            // R7, and the write-off marks the list offers
            if (campo == u"NPROD" || campo == u"NSERVICO")
                return documentos::codigo_aceito(valor.toString());
            if (campo == u"BAIXA")
                return QStringList{QString(), "Sim", "Não", "Baixado"}.contains(valor.toString());
            return true;
        };
        grade->alterada = [this, tipo](int linha, const QString& campo) { linhaAlterada(tipo, linha, campo); };
        grade->busca = [this, tipo, grade](int linha, const QString& campo) {
            linhaBusca_ = linha;
            const QString texto = campo == u"DESCRICAO" ? grade->linha(linha).value(QStringLiteral("DESCRICAO")).toString() : QString();
            if (tipo == os::Grade::Produtos) {
                const QString tabela = campos_.le(QStringLiteral("TABELAPRECO")).toString();
                TBuscaProdForm f(this);
                f.origem = QStringLiteral("os");
                f.setReceptor(this);
                f.setTabelaPreco(tabela);
                f.setWindowTitle(QStringLiteral("Localizar Produto - Tabela Selecionada: ") + tabela);
                if (negado(Direito{"OS_OS_PERMVALORES"}))
                    f.escondePrecos();
                if (!texto.isEmpty())
                    f.pesquisa(texto);
                ui::execDialog(f);
                return;
            }
            TBuscaServForm f(this, this);
            f.variavel = QStringLiteral("os");
            f.setWindowTitle(QStringLiteral("Localizar Serviço - Tabela Selecionada: ") + campos_.le(QStringLiteral("TABELAPRECOS")).toString());
            if (negado(Direito{"OS_OS_PERMVALORES"}))
                f.escondePrecos();
            if (!texto.isEmpty())
                f.pesquisa(texto);
            ui::execDialog(f);
        };
        connect(retirar_[size_t(g)], &QPushButton::clicked, this, [this, tipo] { retirar(tipo); });
    }
    return p;
}

QWidget* TCadOSForm::pagina3()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    auto* fat = new QGroupBox(QStringLiteral("Faturamento"));
    auto* ff = new QFormLayout(fat);
    ff->addRow(QStringLiteral("Centro de Custo:"),
               campos_.opcao(QStringLiteral("CENTROCUSTO"), QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC"))));
    auto* plano = new ContaEmArvore(os::arvore_contas(DM->Database, QStringLiteral("Receitas")));
    plano->setObjectName(QStringLiteral("IDPLANODECONTA"));
    campos_.liga(QStringLiteral("IDPLANODECONTA"), plano, ui::Campos::Tipo::Chave);
    ff->addRow(QStringLiteral("Plano de Contas:"), plano);
    auto* com = new QGroupBox(QStringLiteral("Comissão"));
    auto* fc = new QFormLayout(com);
    fc->addRow(QStringLiteral("Produtos:"), campos_.valor(QStringLiteral("COMPROD")));
    fc->addRow(QStringLiteral("Serviços:"), campos_.valor(QStringLiteral("COMOS")));
    g->addWidget(fat, 0, 0);
    g->addWidget(com, 0, 1);
    // config.ini may rename the two memos; a renamed caption is drawn in red
    const QString ini = pasta_programa() + QStringLiteral("/config.ini");
    auto memo = [&](const QString& padrao, const char* chave) {
        const QString t = ini::IniFile::value(ini, QStringLiteral("ordemservico"), QString::fromLatin1(chave));
        QLabel* l = rotulo(t.isEmpty() ? padrao : t);
        if (!t.isEmpty())
            l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    g->addWidget(memo(QStringLiteral("Acessórios / Equipamentos deixados pelo cliente"), "nomenclatura_obs"), 1, 0);
    g->addWidget(memo(QStringLiteral("Anotações Gerais"), "nomenclatura_obs2"), 1, 1);
    auto* acessorios = campos_.memo(QStringLiteral("GARANTIAANOTA"), 10000);
    auto* anota = campos_.memo(QStringLiteral("ANOTA"), 10000);
    if (cfg_.acessorios) {
        // the accessories go to page 1; the notes take the page's width
        auto* grupo = new QGroupBox(QStringLiteral("Acessórios"));
        (new QVBoxLayout(grupo))->addWidget(acessorios);
        lado_->insertWidget(lado_->count() - 1, grupo);
        if (QLayoutItem* i = g->itemAtPosition(1, 0))
            i->widget()->setVisible(false);
        g->addWidget(g->itemAtPosition(1, 1)->widget(), 1, 0, 1, 2);
        g->addWidget(anota, 2, 0, 1, 2);
    } else {
        g->addWidget(acessorios, 2, 0);
        g->addWidget(anota, 2, 1);
    }

    horas_ = new QGroupBox(QStringLiteral("Controle de Horas"));
    auto* hv = new QVBoxLayout(horas_);
    using C = ui::ColunaEditavel;
    grades_[3] = new ui::GradeEditavel({C{"TIPO", "Categoria", 110}, C{"DATA", "Data", 80}, C{"HORAINI", "Hora Inicial", 70},
                                        C{"HORAFIN", "Hora Final", 70}, C{"HORATOT", "Hora Total", 70, -1, false},
                                        C{"VALORHORA", "Valor Hora", 80, 2}, C{"VALORTOT", "Valor Total", 80, 2, false},
                                        C{"IDTECNICO", "Cod Tec", 60, -1, true, true}, C{"TECNICO", "Técnico", 150, -1, false},
                                        C{"IDTECNICO2", "Cod Tec 2", 60, -1, true, true}, C{"TECNICO2", "Técnico 2", 150, -1, false},
                                        C{"OBS", "Observações", 200}});
    grades_[3]->setObjectName(QStringLiteral("grid_oshoras"));
    // the columns' widths in tabelas.ini, [OS_HRS] SETTINGS, as "FIELD:width,..."
    const QStringList camposHoras = {"TIPO", "DATA", "HORAINI", "HORAFIN", "HORATOT", "VALORHORA", "VALORTOT",
                                     "IDTECNICO", "TECNICO", "IDTECNICO2", "TECNICO2", "OBS"};
    const QString tabelas = arquivo_programa(QStringLiteral("tabelas.ini"));
    for (const QString& parte : ini::IniFile::value(tabelas, QStringLiteral("OS_HRS"), QStringLiteral("SETTINGS")).split(u',', Qt::SkipEmptyParts)) {
        const QStringList cv = parte.split(u':');
        const int c = camposHoras.indexOf(cv.value(0).trimmed().toUpper());
        bool ok = false;
        const int largura = cv.value(1).toInt(&ok);
        if (c >= 0 && ok && largura > 0)
            grades_[3]->setColumnWidth(c, largura);
    }
    connect(grades_[3]->horizontalHeader(), &QHeaderView::sectionResized, this, [this, camposHoras, tabelas] {
        QStringList partes;
        for (int c = 0; c < camposHoras.size(); ++c)
            partes << QStringLiteral("%1:%2").arg(camposHoras[c]).arg(grades_[3]->columnWidth(c));
        ini::IniFile::setValue(tabelas, QStringLiteral("OS_HRS"), QStringLiteral("SETTINGS"), partes.join(u','));
    });
    grades_[3]->setItemDelegateForColumn(
        0, new Lista(QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("OSHRS")), this));
    grades_[3]->novaLinha = [] { return QVariantMap(); };
    grades_[3]->aceita = [](int, const QString& campo, const QVariant& valor) {
        if (campo == u"HORAINI" || campo == u"HORAFIN")
            return valor.toString().trimmed().isEmpty() || os::hora_valida(valor.toString());
        if (campo == u"DATA")
            return valor.toString().trimmed().isEmpty() || QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
        return true;
    };
    grades_[3]->alterada = [this](int linha, const QString& campo) { linhaAlterada(os::Grade::Horas, linha, campo); };
    grades_[3]->busca = [this](int linha, const QString& campo) {
        linhaBusca_ = linha;
        if (grades_[3]->linha(linha).value(campo).toString().isEmpty())
            busca_funcionario(this, campo == u"IDTECNICO" ? 3 : 4, false, QString(), this);
    };
    hv->addWidget(grades_[3], 1);
    auto* hb = new QHBoxLayout;
    retirar_[3] = new QPushButton(QStringLiteral("Retirar"));
    retirar_[3]->setObjectName(QStringLiteral("bt_retirarhora"));
    connect(retirar_[3], &QPushButton::clicked, this, [this] { retirar(os::Grade::Horas); });
    auto* lancar = new QPushButton(QStringLiteral("Lançar nos serviços executados"));
    lancar->setObjectName(QStringLiteral("bt_lancarhoras"));
    connect(lancar, &QPushButton::clicked, this, [this] { lancarHoras(); });
    auto* ht = campos_.texto(QStringLiteral("HORATOTAL"), 10);
    ht->setReadOnly(true);
    auto* hvl = campos_.valor(QStringLiteral("VLTOTHORAS"));
    hvl->setReadOnly(true);
    hb->addWidget(retirar_[3]);
    hb->addWidget(lancar);
    hb->addStretch(1);
    hb->addWidget(ht);
    hb->addWidget(hvl);
    hv->addLayout(hb);
    g->addWidget(horas_, 3, 0, 1, 2);
    g->setRowStretch(2, 1);
    g->setRowStretch(3, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    return p;
}

QWidget* TCadOSForm::pagina4()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    retirar_[2] = new QPushButton(QStringLiteral("Retirar Serviço"));
    retirar_[2]->setObjectName(QStringLiteral("bt_retirarterc"));
    connect(retirar_[2], &QPushButton::clicked, this, [this] { retirar(os::Grade::Terceirizados); });
    topo->addWidget(retirar_[2]);
    topo->addStretch(1);
    topo->addWidget(rotulo(QStringLiteral("Total Terceirizado")));
    auto* total = campos_.valor(QStringLiteral("VLTERCERIZADO"));
    total->setReadOnly(true);
    topo->addWidget(total);
    v->addLayout(topo);
    using C = ui::ColunaEditavel;
    grades_[2] = new ui::GradeEditavel({C{"MAIS", "+", 24, -1, false, true}, C{"CODFORNECEDOR", "Cod. Fornecedor", 110},
                                        C{"FORNECEDOR", "Fornecedor", 200, -1, true, true}, C{"NSERVICO", "Código", 80},
                                        C{"DESCRICAO", "Descrição", 240, -1, true, true}, C{"VALOR", "Valor Custo", 90, 2},
                                        C{"QTDE", "Qtde", 70, 3}, C{"VALORTOTAL", "Valor Total", 90, 2, false},
                                        C{"DATAENVIO", "Data de Remessa", 110}, C{"DATARETORNO", "Data de Retorno", 110},
                                        C{"OBS", "Obervações (ctrl + enter pular linha)", 240}});
    grades_[2]->setObjectName(QStringLiteral("grid_osservterc"));
    grades_[2]->novaLinha = [] { return QVariantMap(); };
    grades_[2]->aceita = [](int, const QString& campo, const QVariant& valor) {
        if (campo == u"DATAENVIO" || campo == u"DATARETORNO")
            return valor.toString().trimmed().isEmpty() || QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
        return true;
    };
    grades_[2]->alterada = [this](int linha, const QString& campo) { linhaAlterada(os::Grade::Terceirizados, linha, campo); };
    grades_[2]->busca = [this](int linha, const QString& campo) {
        linhaBusca_ = linha;
        if (campo == u"FORNECEDOR")
            return busca_fornecedor(this, QStringLiteral("os"), this);
        busca_servico(this, QStringLiteral("osterc"),
                      campo == u"DESCRICAO" ? grades_[2]->linha(linha).value(QStringLiteral("DESCRICAO")).toString() : QString(), this);
    };
    v->addWidget(grades_[2], 1);
    auto* fat = new QGroupBox(QStringLiteral("Faturamento (Contas a Pagar)"));
    auto* ff = new QFormLayout(fat);
    ff->addRow(QStringLiteral("Centro de Custo:"),
               campos_.opcao(QStringLiteral("CENTROCUSTO_TERC"), QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC"))));
    auto* plano = new ContaEmArvore(os::arvore_contas(DM->Database, QStringLiteral("Despesas")));
    plano->setObjectName(QStringLiteral("IDPLANODECONTA_TERC"));
    campos_.liga(QStringLiteral("IDPLANODECONTA_TERC"), plano, ui::Campos::Tipo::Chave);
    ff->addRow(QStringLiteral("Plano de Contas:"), plano);
    v->addWidget(fat);
    return p;
}

void TCadOSForm::aplicaConfiguracoes()
{
    if (!configcli::mostra_equipamentos())
        equipCliente_->setVisible(false);
    paginas_->setTabVisible(3, cfg_.abaTerceirizados);
    horas_->setVisible(cfg_.controleHoras);
    campos_.controle(QStringLiteral("DATACADASTRO"))->setEnabled(cfg_.alteraCadastro);
    campos_.controle(QStringLiteral("DATAPENTREGADIAS"))->setEnabled(cfg_.alteraPrazo);
    campos_.controle(QStringLiteral("DATAPENTREGA"))->setEnabled(cfg_.alteraPrazo);
    campos_.controle(QStringLiteral("NPROTOCOLO"))->setEnabled(cfg_.alteraProtocolo);
    campos_.controle(QStringLiteral("GARANTIADATA"))->setEnabled(doc_->ordem().value("GARANTIA").toString() == u"Sim");
    if (!doc_->nova() && negado(Direito{"OS_OS_PERMALTFUNC"})) {
        vendedor_->setEnabled(false);
        tecnico_->setEnabled(false);
    }
    if (negado(Direito{"OS_OS_PERMVALORES"})) {
        orcamento_->setVisible(false);
        for (int g : {0, 1}) {
            grades_[size_t(g)]->setColumnHidden(3, true);
            grades_[size_t(g)]->setColumnHidden(5, true);
        }
    }
    historicos_->setEnabled(!doc_->nova() && permitido(QStringLiteral("OS_OS_HIST")));
    const QString perm = cfg_.alteraConcluida;
    if (!doc_->nova() && perm != u"S" && doc_->ordem().value("SITUACAO").toString() == cfg_.situacaoConcluida
        && !cfg_.situacaoConcluida.isEmpty()) {
        gravar_->setEnabled(false);
        if (perm == u"N")
            travaLinhas();
    }
}

void TCadOSForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    for (int g = 0; g < 3; ++g)
        grades_[size_t(g)]->resizeRowsToContents();
    // the client list's opener names its client on the window, without a start time
    const QString codcli = property("codcli").toString();
    if (doc_->nova() && !codcli.isEmpty()) {
        cliente_->setEscolha({codcli, property("razao").toString(), {}});
        if (auto* h = qobject_cast<QLineEdit*>(campos_.controle(QStringLiteral("HORAINI"))))
            h->clear();
    }
    if (!doc_->nova()) {
        if (const int n = os::conta_imagens(DM->Database, doc_->ordem().id()); n > 0) {
            imagens_->setText(QStringLiteral("Imagens / Arquivos (%1)").arg(n));
            imagens_->setStyleSheet(QStringLiteral("color: red"));
        }
        trava();
    }
}

void TCadOSForm::trava()
{
    trava_ = std::make_unique<os::TravaOS>(DM->Database, doc_->ordem().id());
    try {
        trava_->trava();
    } catch (const db::Error& e) {
        erro(e);
    }
}

void TCadOSForm::travaLinhas()
{
    gravar_->setEnabled(false);
    codigo_->setEnabled(false);
    for (int g = 0; g < 3; ++g) {
        retirar_[size_t(g)]->setEnabled(false);
        // the remarks stay open to typing, as on the other terminal's order
        grades_[size_t(g)]->setSomenteLeitura(true, {QStringLiteral("OBS")});
    }
}

void TCadOSForm::erro(const db::Error& e)
{
    if (e.isLockConflict()) {
        travado_ = true;
        caixa(kTravada, QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        travaLinhas();
        return;
    }
    caixa(QStringLiteral("Ocorreu o seguinte erro: ") + e.message().toUpper(), QStringLiteral("ERRO"), ui::Icon::Error);
}

void TCadOSForm::sincroniza(const std::function<void(db::Record&)>& regra)
{
    campos_.grava(doc_->ordem());
    try {
        regra(doc_->ordem());
    } catch (const std::overflow_error& e) {
        // the figures stay as typed; the save refuses them
        caixa(QString::fromUtf8(e.what()), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
    }
    campos_.poe(doc_->ordem());
}

void TCadOSForm::somaItens()
{
    for (int g = 0; g < 4; ++g)
        doc_->linhas[g] = grades_[size_t(g)]->linhas();
    sincroniza([this](db::Record&) { os::soma_itens(*doc_); });
}

void TCadOSForm::somaTerceirizados()
{
    sincroniza([this](db::Record& o) { o.setValue(QStringLiteral("VLTERCERIZADO"), documentos::coluna(os::soma_linhas(grades_[2]->linhas()))); });
}

void TCadOSForm::somaHoras()
{
    try {
        const os::TotalHora t = os::soma_horas(grades_[3]->linhas());
        sincroniza([&](db::Record& o) {
            o.setValue(QStringLiteral("HORATOTAL"), t.horatot);
            o.setValue(QStringLiteral("VLTOTHORAS"), documentos::coluna(t.valortot));
        });
    } catch (const std::exception&) {
        // a line whose hours are not "hh:mm" is left out until it is mended
    }
}

void TCadOSForm::linhaAlterada(os::Grade g, int i, const QString& campo)
{
    ui::GradeEditavel* grade = grades_[size_t(g)];
    QVariantMap l = grade->linha(i);
    const int empresa = DM->empresa();
    const QString tabela = campos_.le(g == os::Grade::Produtos ? QStringLiteral("TABELAPRECO") : QStringLiteral("TABELAPRECOS")).toString();
    switch (g) {
    case os::Grade::Produtos:
        if (campo == u"NPROD") {
            if (const auto p = os::produto_por_codigo(DM->Database, empresa, l.value(campo).toString())) {
                os::poe_produto(l, *p, tabProd_, tabela);
            } else {
                l.insert(QStringLiteral("DESCRICAO"), QString());
                l.insert(QStringLiteral("VALOR"), 0.0);
                os::total_linha(l);
            }
        } else if (campo == u"VALOR" || campo == u"QTDE") {
            os::total_linha(l);
        }
        break;
    case os::Grade::Servicos:
        if (campo == u"NSERVICO") {
            if (const auto s = os::servico_por_codigo(DM->Database, empresa, l.value(campo).toString())) {
                os::poe_servico(l, *s, tabServ_, tabela);
            } else {
                l.insert(QStringLiteral("DESCRICAO"), QString());
                l.insert(QStringLiteral("VALOR"), 0.0);
                os::total_linha(l);
            }
        } else if (campo == u"VALOR" || campo == u"QTDE") {
            os::total_linha(l);
        }
        break;
    case os::Grade::Terceirizados:
        if (campo == u"CODFORNECEDOR")
            l.insert(QStringLiteral("FORNECEDOR"), os::fornecedor_por_codigo(DM->Database, empresa, l.value(campo).toString()));
        else if (campo == u"VALOR" || campo == u"QTDE")
            os::total_linha(l);
        break;
    case os::Grade::Horas: {
        const QString ini = l.value(QStringLiteral("HORAINI")).toString(), fim = l.value(QStringLiteral("HORAFIN")).toString();
        if (campo == u"HORAINI" || campo == u"HORAFIN") {
            for (const char* c : {"HORAINI", "HORAFIN"})
                if (const auto h = os::le_hora(l.value(QString::fromLatin1(c)).toString()))
                    l.insert(QString::fromLatin1(c), *h);
            if (os::hora_valida(ini) && os::hora_valida(fim)) {
                const os::TotalHora t = os::total_hora(*os::le_hora(ini), *os::le_hora(fim), documentos::decimal(l.value(QStringLiteral("VALORHORA"))));
                l.insert(QStringLiteral("HORATOT"), t.horatot);
                l.insert(QStringLiteral("VALORTOT"), documentos::coluna(t.valortot));
            }
        } else if (campo == u"VALORHORA" && !l.value(QStringLiteral("HORATOT")).toString().isEmpty()) {
            l.insert(QStringLiteral("VALORTOT"),
                     documentos::coluna(os::valor_horas(l.value(QStringLiteral("HORATOT")).toString(), documentos::decimal(l.value(campo)))));
        } else if (campo == u"IDTECNICO" || campo == u"IDTECNICO2") {
            const QString nome = campo == u"IDTECNICO" ? QStringLiteral("TECNICO") : QStringLiteral("TECNICO2");
            l.insert(nome, os::funcionario(DM->Database, empresa, os::Papel::Tecnico, l.value(campo).toString()));
        }
        break;
    }
    }
    grade->setLinha(i, l);
    if (g == os::Grade::Terceirizados)
        somaTerceirizados();
    else if (g == os::Grade::Horas)
        somaHoras();
    else
        somaItens();
}

void TCadOSForm::incluiPorCodigo()
{
    if (!gravar_->isEnabled())
        return;
    QString porque;
    const auto qc = documentos::le_qtde_codigo(codigo_->text(), &porque);
    if (!qc) {
        caixa(porque, QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    const auto modo = modoCodigo_->currentIndex() == 1 ? os::ModoCodigo::Referencia : os::ModoCodigo::Barras;
    const auto p = os::produto_por_leitura(DM->Database, DM->empresa(), modo, qc->codigo);
    if (!p) {
        caixa(QStringLiteral("Produto não localizado."), QStringLiteral("ATENÇÃO"), ui::Icon::Information);
        codigo_->selectAll();
        return;
    }
    std::vector<QVariantMap> linhas = grades_[0]->linhas();
    int i = -1;
    try {
        i = os::inclui_produto(linhas, *p, qc->qtde, tabProd_, campos_.le(QStringLiteral("TABELAPRECO")).toString());
    } catch (const std::overflow_error& e) {
        caixa(QString::fromUtf8(e.what()), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        codigo_->selectAll();
        return;
    }
    grades_[0]->setLinhas(linhas);
    grades_[0]->setCurrentIndex(grades_[0]->model()->index(i, 2));
    codigo_->selectAll();
}

void TCadOSForm::retirar(os::Grade g)
{
    ui::GradeEditavel* grade = grades_[size_t(g)];
    const int i = grade->linhaAtual();
    if (i < 0 || !gravar_->isEnabled())
        return;
    if (g == os::Grade::Produtos && cfg_.baixaManual && grade->linha(i).value(QStringLiteral("DATABAIXA")).isValid()
        && !grade->linha(i).value(QStringLiteral("DATABAIXA")).isNull()) {
        caixa(QStringLiteral("Não é possível remover o produto da OS pois o mesmo já foi dado baixa do estoque.\rPara conseguir "
                             "remover o produto estorne a OS, pelo botão OUTROS na lista de OSs."),
              QStringLiteral("ERRO"), ui::Icon::Warning);
        return;
    }
    if (ui::show({documentos::pergunta_retirada(), documentos::titulo_retirada(), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    const QVariant id = grade->linha(i).value(os::coluna_id(g));
    if (id.isValid() && !id.isNull())
        doc_->removidas[int(g)].push_back(id);
    grade->remove(i);
    if (g == os::Grade::Terceirizados)
        somaTerceirizados();
    else if (g == os::Grade::Horas)
        somaHoras();
    else
        somaItens();
}

void TCadOSForm::lancarHoras()
{
    campos_.grava(doc_->ordem());
    const QString total = doc_->ordem().value(QStringLiteral("HORATOTAL")).toString();
    if (total.isEmpty())
        return;
    grades_[1]->acrescenta(os::linha_horas_trabalhadas(total, documentos::decimal(doc_->ordem().value(QStringLiteral("VLTOTHORAS")))));
    somaItens();
    caixa(QStringLiteral("Lançado com sucesso!"), QStringLiteral("SUCESSO"), ui::Icon::Information);
}

void TCadOSForm::marcaSaiu()
{
    const QString marca = campos_.le(QStringLiteral("MARCA")).toString().trimmed();
    if (marca.isEmpty() || marca == marcaPerguntada_ || doc_->marcasNovas.contains(marca)
        || os::marca_existe(DM->Database, DM->empresa(), marca))
        return;
    marcaPerguntada_ = marca; // asked once; a refused brand still goes with the order as typed
    if (ui::pergunta(QStringLiteral("Está marca não está cadastrada na tabela de marcas, deseja cadastrar?\r") + marca, QStringLiteral("Atenção")))
        doc_->marcasNovas << marca; // written with the order, dropped with it
}

void TCadOSForm::serieSaiu()
{
    const QString serie = campos_.le(QStringLiteral("NSERIE")).toString();
    if (serie.isEmpty())
        return;
    const QString n = os::os_com_serie(DM->Database, DM->empresa(), serie, doc_->ordem().value(QStringLiteral("NORDEM")).toString());
    if (!n.isEmpty())
        caixa(QStringLiteral("Existem registros deste nº de serie nas Ordens de Serviço.\rA última entrada consta na OS: ") + n,
              QStringLiteral("INFORMAÇÃO"), ui::Icon::Information);
}

void TCadOSForm::horaSaiu(QLineEdit* e)
{
    const QString t = e->text();
    if (t.trimmed().isEmpty() || t.trimmed() == u":")
        return;
    if (const auto h = os::le_hora(t)) {
        e->setText(*h);
        return;
    }
    caixa(QStringLiteral("Digite uma hora válida"), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
    e->clear();
}

void TCadOSForm::prazoMudou()
{
    auto* prazo = qobject_cast<ui::DateEdit*>(campos_.controle(QStringLiteral("DATAPENTREGA")));
    auto* cad = qobject_cast<ui::DateEdit*>(campos_.controle(QStringLiteral("DATACADASTRO")));
    bool ok = false;
    const int dias = campos_.le(QStringLiteral("DATAPENTREGADIAS")).toString().toInt(&ok);
    if (!ok)
        return;
    prazo->setDate(dias < 0 ? QDate() : cad->date().addDays(dias));
}

void TCadOSForm::dataPrazoSaiu()
{
    auto* prazo = qobject_cast<ui::DateEdit*>(campos_.controle(QStringLiteral("DATAPENTREGA")));
    auto* cad = qobject_cast<ui::DateEdit*>(campos_.controle(QStringLiteral("DATACADASTRO")));
    if (!prazo->date().isValid() || !cad->date().isValid())
        return;
    qobject_cast<QLineEdit*>(campos_.controle(QStringLiteral("DATAPENTREGADIAS")))
        ->setText(QString::number(std::abs(cad->date().daysTo(prazo->date()))));
}

void TCadOSForm::deslocamento()
{
    sincroniza([](db::Record& o) {
        if (const auto v = os::deslocamento(documentos::decimal(o.value(QStringLiteral("KMTOTAL"))), documentos::decimal(o.value(QStringLiteral("VLKM")))))
            o.setValue(QStringLiteral("VLDESLOCAMENTO"), documentos::coluna(*v));
        os::somatotal_os(o);
    });
}

void TCadOSForm::gravar()
{
    if (!gravar_->isEnabled() || !campos_.confere())
        return;
    const QString codcli = cliente_->textoCodigo();
    if (cfg_.cpfObrigatorio && os::falta_cpf(DM->Database, DM->empresa(), codcli)) {
        caixa(QStringLiteral("Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    somaItens();
    db::Record& o = doc_->ordem();
    campos_.grava(o);
    if (const QString recusa = os::valida_os(*doc_); !recusa.isEmpty()) {
        caixa(recusa, QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    for (const char* c : {"HORAINI", "HORAFIN"})
        if (o.value(QString::fromLatin1(c)).toString().trimmed() == u":")
            o.setValue(QString::fromLatin1(c), QString()); // the empty mask
    o.setValue(QStringLiteral("IDVENDEDOR"), vendedor_->textoCodigo().isEmpty() ? QVariant() : QVariant(vendedor_->textoCodigo().toInt()));
    o.setValue(QStringLiteral("VENDEDOR"), vendedor_->textoNome());
    o.setValue(QStringLiteral("IDTECNICO"), tecnico_->textoCodigo().isEmpty() ? QVariant() : QVariant(tecnico_->textoCodigo().toInt()));
    o.setValue(QStringLiteral("TECNICO"), tecnico_->textoNome());
    for (auto [id, texto] : {std::pair{"IDPLANODECONTA", "PLANODECONTA"}, {"IDPLANODECONTA_TERC", "PLANODECONTA_TERC"}}) {
        auto* c = qobject_cast<QComboBox*>(campos_.controle(QString::fromLatin1(id)));
        if (c && !c->currentText().isEmpty())
            o.setValue(QString::fromLatin1(texto), c->currentText());
    }
    const bool baixar = cfg_.baixaManual && os::tem_baixa_manual(*doc_)
                        && ui::show({QStringLiteral("Existem itens que serão dado baixa no estoque, confirma?"), QStringLiteral("Atenção"),
                                     ui::Icon::Warning, ui::Buttons::YesNo})
                               == ui::Answer::Yes;
    os::Gravacao g;
    try {
        g = os::grava_os(DM->Database, *doc_, cfg_, sessao(), baixar, trava_ ? trava_.get() : nullptr);
    } catch (const db::Error& e) {
        erro(e);
        return;
    }
    gravado_ = true;
    if (g.movimento)
        abre_series_saida(DM->Database, *g.movimento, g.series, this);
    accept();
}

void TCadOSForm::dadosCliente()
{
    const QString cod = cliente_->textoCodigo().trimmed();
    if (cod.isEmpty())
        return;
    const int id = os::id_cliente(DM->Database, DM->empresa(), cod);
    if (id == 0)
        return;
    setProperty("idcliente", id);
    telas::executa(QStringLiteral("TCadCliForm"), this, [this](QDialog& f) {
        setProperty("idcliente", QVariant());
        // without the right to change clients the editor only shows the client
        if (negado(Direito{"CAD_CLI_ALT"}))
            if (auto* gravar = f.findChild<QPushButton*>(QStringLiteral("bt_gravar")))
                gravar->setEnabled(false);
    });
    setProperty("idcliente", QVariant());
}

void TCadOSForm::historicosOS()
{
    TOSHistoricosForm f(os::historicos(DM->Database, doc_->ordem().id()), doc_->ordem(), this);
    ui::execDialog(f);
}

// ---- lookups ---------------------------------------------------------------------------------

bool TCadOSForm::editandoOS() const { return emEdicao(); }

void TCadOSForm::recebe_cliente(const ClienteBusca& c)
{
    cliente_->setEscolha({c.COD, c.RAZAO, {{QStringLiteral("CONTATO"), c.CONTATO}}});
    auto* sol = qobject_cast<QLineEdit*>(campos_.controle(QStringLiteral("SOLICITANTE")));
    if (sol && sol->text().isEmpty())
        sol->setText(c.CONTATO);
}

void TCadOSForm::recebe_funcionario(int id, const QString& nome, int tipo)
{
    if (tipo == 1 || tipo == 2) {
        (tipo == 1 ? vendedor_ : tecnico_)->setEscolha({QString::number(id), nome, {}});
        return;
    }
    if (linhaBusca_ < 0 || linhaBusca_ >= grades_[3]->quantidade())
        return;
    QVariantMap l = grades_[3]->linha(linhaBusca_);
    l.insert(tipo == 3 ? QStringLiteral("IDTECNICO") : QStringLiteral("IDTECNICO2"), id);
    l.insert(tipo == 3 ? QStringLiteral("TECNICO") : QStringLiteral("TECNICO2"), nome);
    grades_[3]->setLinha(linhaBusca_, l);
}

void TCadOSForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    if (linhaBusca_ < 0 || linhaBusca_ >= grades_[0]->quantidade())
        return;
    QVariantMap l = grades_[0]->linha(linhaBusca_);
    os::poe_produto(l, {p.nprod, p.descricao, {Decimal::de_double(p.precovenda), Decimal::de_double(p.precovenda2), Decimal::de_double(p.precovenda3)}, p.controlalote == u"Sim"}, tabProd_,
                    campos_.le(QStringLiteral("TABELAPRECO")).toString());
    grades_[0]->setLinha(linhaBusca_, l);
    somaItens();
}

void TCadOSForm::recebe_servico(const ServicoEscolhido& s)
{
    const bool terc = paginas_->currentIndex() == 3;
    ui::GradeEditavel* grade = grades_[terc ? 2 : 1];
    if (linhaBusca_ < 0 || linhaBusca_ >= grade->quantidade())
        return;
    QVariantMap l = grade->linha(linhaBusca_);
    if (terc) {
        l.insert(QStringLiteral("NSERVICO"), s.nservico);
        l.insert(QStringLiteral("DESCRICAO"), s.descricao);
        if (l.value(QStringLiteral("QTDE")).isNull())
            l.insert(QStringLiteral("QTDE"), documentos::coluna(Decimal(1)));
        os::total_linha(l);
        grade->setLinha(linhaBusca_, l);
        somaTerceirizados();
        return;
    }
    os::poe_servico(l, {s.nservico, s.descricao, {Decimal::de_double(s.valor), Decimal::de_double(s.valor2), Decimal::de_double(s.valor3)}}, tabServ_, campos_.le(QStringLiteral("TABELAPRECOS")).toString());
    grade->setLinha(linhaBusca_, l);
    somaItens();
}

void TCadOSForm::recebe_fornecedor(const QString& cod, const QString& razao)
{
    if (linhaBusca_ < 0 || linhaBusca_ >= grades_[2]->quantidade())
        return;
    QVariantMap l = grades_[2]->linha(linhaBusca_);
    l.insert(QStringLiteral("CODFORNECEDOR"), cod);
    l.insert(QStringLiteral("FORNECEDOR"), razao);
    grades_[2]->setLinha(linhaBusca_, l);
}

void TCadOSForm::recebe_equipamento(const EquipamentoEscolhido& e)
{
    auto poe = [this](const char* c, const QString& v) {
        QWidget* w = campos_.controle(QString::fromLatin1(c));
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(v);
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            ui::Campos::poeOpcao(cb, v);
    };
    poe("DESCRICAO", e.descricao);
    poe("NSERIE", e.nserie);
    poe("VOLTS", e.voltagem);
    poe("MARCA", e.marca);
    poe("CAMPO1", e.campo1);
    poe("CAMPO2", e.campo2);
    poe("CAMPO3", e.campo3);
    if (QWidget* s = campos_.controle(QStringLiteral("NSERIE")))
        s->setFocus();
}

void TCadOSForm::recebe_descricao_equipamento(const QString& descricao)
{
    if (auto* l = qobject_cast<QLineEdit*>(campos_.controle(QStringLiteral("DESCRICAO"))))
        l->setText(descricao);
}

// ---- history -----------------------------------------------------------------------------------

TOSHistoricosForm::TOSHistoricosForm(const std::vector<QVariantMap>& historicos, const db::Record& o, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OSHistoricosForm"));
    setWindowTitle(QStringLiteral("Históricos da OS"));
    auto* grade = new QTableWidget(int(historicos.size()), 4, this);
    grade->setObjectName(QStringLiteral("grid_historicos"));
    grade->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Usuário"), QStringLiteral("Situação")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(historicos.size()); ++i) {
        const QVariantMap& h = historicos[size_t(i)];
        const QStringList t = {h.value("DATA").toDate().toString(QStringLiteral("dd/MM/yyyy")), h.value("HORA").toString(),
                               h.value("USUARIO").toString(), h.value("SITUACAO").toString()};
        for (int c = 0; c < 4; ++c)
            grade->setItem(i, c, new QTableWidgetItem(t[c]));
    }
    grade->horizontalHeader()->setStretchLastSection(true);
    auto ro = [](const QString& t) {
        auto* e = new QLineEdit(t);
        e->setReadOnly(true);
        return e;
    };
    auto data = [&](const char* c) { return o.value(QString::fromLatin1(c)).toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    auto* cad = new QGroupBox(QStringLiteral("Informações de Cadastro"), this);
    auto* fc = new QFormLayout(cad);
    fc->addRow(QStringLiteral("Data de Cadastro:"), ro(data("DATACAD")));
    fc->addRow(QStringLiteral("Usuário:"), ro(o.value("USUARIOCAD").toString()));
    fc->addRow(QStringLiteral("Última Alteração:"), ro(data("DATAALT")));
    fc->addRow(QStringLiteral("Usuário:"), ro(o.value("USUARIOALT").toString()));
    auto* web = new QGroupBox(QStringLiteral("OS Web (Data Postagem / Data Última Atualização)"), this);
    auto* fw = new QHBoxLayout(web);
    fw->addWidget(ro(o.value("WEBDATAPOST").toString()));
    fw->addWidget(ro(o.value("WEBDATAATUALIZA").toString()));
    auto* v = new QVBoxLayout(this);
    v->addWidget(grade, 1);
    v->addWidget(cad);
    v->addWidget(web);
    resize(560, 480);
}

// ---- openers -----------------------------------------------------------------------------------

std::unique_ptr<os::Documento> prepara_nova_os(const QString& codcli, const QString& razao)
{
    auto d = std::make_unique<os::Documento>(DM->Database);
    const os::Sessao s = sessao();
    os::nova_os(*d, os::config_os(), s, os::funcionario_do_usuario(DM->Database, usuario_id()));
    if (!codcli.isEmpty()) {
        // the client list's variant: its client, no start time
        d->ordem().setValue(QStringLiteral("IDCLIENTE"), codcli);
        d->ordem().setValue(QStringLiteral("NOMECLIENTE"), razao);
        d->ordem().setValue(QStringLiteral("HORAINI"), QVariant());
    }
    // the date patterns show the protocol at once; the first save gives it again
    const QString padrao = os::config_os().padraoProtocolo;
    if (padrao == u"DD.MM.AAAA.HH.MM" || padrao == u"AAAA.MM.DD.HH.MM")
        d->ordem().setValue(QStringLiteral("NPROTOCOLO"), os::protocolo_os(padrao, QString(), s.agora, QString()));
    return d;
}

void abre_nova_os(QWidget* pai, const QString& codcli, const QString& razao)
{
    TCadOSForm f(prepara_nova_os(codcli, razao), pai);
    ui::execDialog(f);
}

bool abre_os(QWidget* pai, const QVariant& idordem, bool responsaveis)
{
    auto d = std::make_unique<os::Documento>(DM->Database);
    if (!os::carrega_os(*d, idordem)) {
        caixa(QStringLiteral("Registro não localizado!"), QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    }
    if (responsaveis)
        os::responsaveis_do_usuario(*d, os::config_os().situacaoConcluida, os::funcionario_do_usuario(DM->Database, usuario_id()));
    TCadOSForm f(std::move(d), pai);
    ui::execDialog(f);
    return f.gravado();
}

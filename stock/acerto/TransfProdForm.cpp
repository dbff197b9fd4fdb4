#include "stock/acerto/TransfProdForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "stock/acerto/acerto.h"
#include "stock/movimentos/movimentos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

enum { kCodigo, kDescricao, kQtde };

// "Qtde" cells take digits and the comma only.
class DelegateQtde : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && i.column() == kQtde)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9,]*"_s), e));
        return w;
    }
};

QLabel* nome(QWidget* pai, const QString& objeto)
{
    auto* l = new QLabel(pai);
    l->setObjectName(objeto);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(260);
    return l;
}

} // namespace

TTransfProdForm::TTransfProdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TransfProdForm"_s);
    setWindowTitle(u"Transferência entre Empresas"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    origem_ = new QLineEdit(this);
    origem_->setObjectName(u"ed_origem"_s);
    destino_ = new QLineEdit(this);
    destino_->setObjectName(u"ed_destino"_s);
    func_ = new QLineEdit(this);
    func_->setObjectName(u"ed_funcionario"_s);
    for (QLineEdit* e : {origem_, destino_, func_}) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), e));
        e->setMaximumWidth(80);
        ui::naoGravada(e); // a company's or an employee's number
    }
    nomeOrigem_ = nome(this, u"lb_nome_origem"_s);
    nomeDestino_ = nome(this, u"lb_nome_destino"_s);
    nomeFunc_ = nome(this, u"lb_nome_funcionario"_s);
    obs_ = new QPlainTextEdit(this);
    obs_->setObjectName(u"ed_obs"_s);
    obs_->setMaximumHeight(60);
    ui::limita(obs_, u"PRODMOV"_s, u"OBS"_s);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(u"ed_data"_s);
    data_->setDate(QDate::currentDate());
    qtde_ = new QSpinBox(this);
    qtde_->setObjectName(u"ed_qtde_produtos"_s);
    qtde_->setRange(1, 999);
    ui::linha(g, 0, {{u"Empresa Origem"_s, origem_}, {QString(), nomeOrigem_}});
    ui::linha(g, 1, {{u"Empresa Destino"_s, destino_}, {QString(), nomeDestino_}});
    ui::linha(g, 2, {{u"Observação"_s, obs_, 3}});
    ui::linha(g, 3, {{u"Funcionário Responsável"_s, func_}, {QString(), nomeFunc_}});
    ui::linha(g, 4, {{u"Data"_s, data_}, {u"Qtde de Produtos"_s, qtde_}});
    raiz->addLayout(g);

    grade_ = new QTableWidget(1, 3, this);
    grade_->setObjectName(u"grade_produtos"_s);
    grade_->setHorizontalHeaderLabels({u"Código"_s, u"Descrição"_s, u"Qtde"_s});
    grade_->setColumnWidth(kCodigo, 110);
    grade_->horizontalHeader()->setSectionResizeMode(kDescricao, QHeaderView::Stretch);
    grade_->setColumnWidth(kQtde, 80);
    grade_->setItemDelegate(new DelegateQtde(grade_));
    grade_->installEventFilter(this);
    raiz->addWidget(grade_, 1);

    auto* b = new QHBoxLayout;
    auto* btGravar = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar [ESC]"_s);
    b->addStretch();
    b->addWidget(btGravar);
    b->addWidget(cancelar);
    raiz->addLayout(b);

    connect(origem_, &QLineEdit::editingFinished, this, [this] { empresaSaiu(true); });
    connect(destino_, &QLineEdit::editingFinished, this, [this] { empresaSaiu(false); });
    connect(func_, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(); });
    connect(qtde_, &QSpinBox::valueChanged, this, [this](int n) { qtdeProdutos(n); });
    connect(grade_, &QTableWidget::cellChanged, this, [this](int l, int c) {
        if (c == kCodigo && !preenchendo_)
            codigoDigitado(l);
    });
    connect(btGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 520);
}

void TTransfProdForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (preparado_)
        return;
    preparado_ = true;
    if (property("empresa_origem").isValid()) {
        origem_->setText(property("empresa_origem").toString());
        empresaSaiu(true);
    }
    if (property("nprod").isValid()) {
        preenchendo_ = true;
        grade_->setItem(0, kCodigo, new QTableWidgetItem(property("nprod").toString()));
        grade_->setItem(0, kDescricao, new QTableWidgetItem(property("descricao").toString()));
        grade_->setItem(0, kQtde, new QTableWidgetItem(property("qtde").toString()));
        preenchendo_ = false;
    }
    fixaOrigem();
}

// A user restricted to a company moves goods out of it only: the origin is that company, fixed.
void TTransfProdForm::fixaOrigem()
{
    if (!usuario_restrito())
        return;
    origem_->setText(QString::number(usuario_empresa()));
    origem_->setReadOnly(true);
    origem_->setFocusPolicy(Qt::NoFocus);
    empresaSaiu(true);
}

void TTransfProdForm::empresaSaiu(bool origem)
{
    QLineEdit* id = origem ? origem_ : destino_;
    QLabel* nome = origem ? nomeOrigem_ : nomeDestino_;
    nome->clear();
    if (id->text().isEmpty())
        return;
    try {
        nome->setText(acerto::nome_empresa(DM->Database, id->text().toInt()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TTransfProdForm::funcionarioEnter()
{
    nomeFunc_->clear();
    if (func_->text().isEmpty()) {
        int id = 0;
        QString nome;
        if (escolhe_funcionario(this, u"transfprod"_s, id, nome)) {
            func_->setText(QString::number(id));
            nomeFunc_->setText(nome);
        }
        return;
    }
    try {
        nomeFunc_->setText(acerto::nome_vendedor(DM->Database, DM->empresa(), func_->text().toInt()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (!nomeFunc_->text().isEmpty())
        data_->setFocus();
}

void TTransfProdForm::qtdeProdutos(int n)
{
    grade_->setRowCount(std::max(1, n));
}

void TTransfProdForm::codigoDigitado(int linha)
{
    const QString codigo = grade_->item(linha, kCodigo) ? grade_->item(linha, kCodigo)->text() : QString();
    std::optional<std::pair<QString, QString>> p;
    try {
        p = acerto::produto_empresa(DM->Database, origem_->text().toInt(), codigo);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    preenchendo_ = true;
    grade_->setItem(linha, kDescricao, new QTableWidgetItem(p ? p->second : QString()));
    if (!grade_->item(linha, kQtde) || grade_->item(linha, kQtde)->text().isEmpty())
        grade_->setItem(linha, kQtde, new QTableWidgetItem(u"1"_s));
    preenchendo_ = false;
}

void TTransfProdForm::buscaDescricao(int linha)
{
    const QString texto = grade_->item(linha, kDescricao) ? grade_->item(linha, kDescricao)->text() : QString();
    TBuscaProdForm b(this);
    b.origem = u"transfprod"_s;
    b.linha = linha;
    b.setReceptor(this);
    b.pesquisa(texto);
    ui::execDialog(b);
}

void TTransfProdForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca)
{
    preenchendo_ = true;
    grade_->setItem(busca.linha, kCodigo, new QTableWidgetItem(p.nprod));
    grade_->setItem(busca.linha, kDescricao, new QTableWidgetItem(p.descricao));
    if (!grade_->item(busca.linha, kQtde) || grade_->item(busca.linha, kQtde)->text().isEmpty())
        grade_->setItem(busca.linha, kQtde, new QTableWidgetItem(u"1"_s));
    preenchendo_ = false;
}

bool TTransfProdForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == grade_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && grade_->currentColumn() == kDescricao) {
            buscaDescricao(grade_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TTransfProdForm::monta(acerto::Transferencia& t)
{
    t.origem = origem_->text().toInt();
    t.destino = destino_->text().toInt();
    t.responsavel = nomeFunc_->text();
    t.data = data_->date();
    t.obs = obs_->toPlainText();
    for (int i = 0; i < grade_->rowCount(); ++i) {
        const auto texto = [&](int c) { return grade_->item(i, c) ? grade_->item(i, c)->text().trimmed() : QString(); };
        // a row left empty moves nothing
        if (texto(kCodigo).isEmpty())
            continue;
        const auto q = money::Decimal::le(texto(kQtde));
        if (!q || !(*q > 0)) {
            ui::aviso(u"Quantidade inválida na linha %1: '%2'."_s.arg(i + 1).arg(texto(kQtde)));
            return false;
        }
        if (!acerto::produto_empresa(DM->Database, t.origem, texto(kCodigo))) {
            ui::aviso(u"Produto não localizado na empresa origem: %1."_s.arg(texto(kCodigo)));
            return false;
        }
        t.linhas.push_back({texto(kCodigo), texto(kDescricao), *q});
    }
    if (t.linhas.empty()) {
        ui::aviso(u"Informe ao menos um produto."_s);
        return false;
    }
    if (!t.data.isValid()) {
        ui::aviso(u"Data inválida, proceda a correção."_s);
        data_->setFocus();
        return false;
    }
    return true;
}

bool TTransfProdForm::gravar()
{
    empresaSaiu(true);
    empresaSaiu(false);
    const QString recusa = acerto::recusa_empresas(origem_->text(), nomeOrigem_->text(), destino_->text(), nomeDestino_->text());
    if (!recusa.isEmpty()) {
        ui::mensagem(recusa, u"ERRO"_s, ui::Icon::Error);
        return false;
    }
    acerto::Transferencia t;
    try {
        if (!monta(t))
            return false;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (ui::show({acerto::pergunta_transferencia(t.origem, nomeOrigem_->text(), t.destino, nomeDestino_->text()), u"Atenção"_s,
                  ui::Icon::Question, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return false;
    std::vector<QString> copiar;
    try {
        for (int i : acerto::faltantes(DM->Database, t)) {
            const acerto::LinhaTransf& l = t.linhas[size_t(i)];
            if (ui::show({acerto::pergunta_copia(l), u"Atenção"_s, ui::Icon::Question, ui::Buttons::YesNo}) != ui::Answer::Yes)
                return false;
            copiar.push_back(l.nprod);
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (const auto recusa = executa_movimentacao(DM->Database, [&] { acerto::transfere(DM->Database, t, copiar); })) {
        ui::erro(*recusa);
        return false;
    }
    accept();
    return true;
}

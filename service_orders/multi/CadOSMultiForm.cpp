/*
 * Opens service orders for one client from a table of equipment, one entry to a row. The quantity
 * box sets the number of rows through linhas(); cadastrar() joins the shared fields, the client
 * and the rows into an osmulti::PorCliente and closes the dialog once the opening succeeds. A
 * client arrives by typed code, through resolve and the escolhido signal, or by the search,
 * through recebe_cliente(); both ways also fill the requester with the client's contact.
 */
#include "service_orders/multi/CadOSMultiForm.h"

#include "service_orders/multi/abre_multi.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Column positions in the table, in the order of its header labels. The second and third
// additional fields are cAdicional1 + 1 and + 2, which makes 10 columns.
enum Coluna { cNumero, cEquipamento, cSerie, cMarca, cDefeito, cLocal, cProtocolo, cAdicional1 };

// A cell edited through a list that also takes typed text.
class ListaDigitavel : public QStyledItemDelegate
{
public:
    ListaDigitavel(QStringList itens, QObject* pai) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->setEditable(true);
        c->addItems(itens_);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        // The combo is editable, so a cell text that is not among the items is shown as well.
        static_cast<QComboBox*>(e)->setCurrentText(i.data().toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, static_cast<QComboBox*>(e)->currentText());
    }

private:
    QStringList itens_;
};

} // namespace

TCadOSMultiForm::TCadOSMultiForm(QWidget* parent) : TCadOSMultiBase(QString(), false, parent)
{
    setObjectName(T("CadOSMultiForm"));
    cliente_ = new ui::CampoBusca(T("cliente"), false, this);
    cliente_->avisaNaoEncontrado = false;
    cliente_->resolve = [](const QString& cod) -> std::optional<ui::Escolha> {
        const auto c = osmulti::cliente_por_final(DM->Database, DM->empresa(), cod);
        if (!c)
            return std::nullopt;
        // The contact travels in the choice's row under CONTATO, where the escolhido handler reads
        // it.
        return ui::Escolha{c->cod, c->razao, {{T("CONTATO"), c->contato}}};
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        busca_cliente(this, T("osmulti"), this);
        return std::nullopt;
    };
    solicitante_ = new QLineEdit(this);
    solicitante_->setObjectName(T("tx_solicitante"));
    ui::limita(solicitante_, T("ORDEMSERVICO"), T("SOLICITANTE"), 100);
    connect(cliente_, &ui::CampoBusca::escolhido, this, [this](const ui::Escolha& e) {
        solicitante_->setText(e.linha.value(T("CONTATO")).toString());
        solicitante_->setFocus();
    });
    qtde_ = new QSpinBox(this);
    qtde_->setObjectName(T("sp_qtde"));
    qtde_->setRange(1, 50);
    const int l = grade()->rowCount();
    grade()->addWidget(new QLabel(T("Cliente:")), l, 0);
    grade()->addWidget(cliente_, l, 1, 1, 3);
    grade()->addWidget(new QLabel(T("Solicitante:")), l + 1, 0);
    grade()->addWidget(solicitante_, l + 1, 1);
    grade()->addWidget(new QLabel(T("Qtde de Equipamentos:")), l + 1, 2);
    grade()->addWidget(qtde_, l + 1, 3);

    // In this class grade_ is the table; the base class's layout of the same name is private and
    // reached through grade().
    grade_ = new QTableWidget(0, 10, this);
    grade_->setObjectName(T("grid_equipamentos"));
    grade_->setHorizontalHeaderLabels({QString(), T("Equipamento"), T("Nº de Serie"), T("Marca"), T("Defeito"), T("Local Atend."),
                                       T("Protocolo"), T("Adicional 1"), T("Adicional 2"), T("Adicional 3")});
    grade_->verticalHeader()->hide();
    grade_->setColumnWidth(cNumero, 30);
    for (int c = cEquipamento; c < 10; ++c)
        grade_->setColumnWidth(c, c == cDefeito || c == cEquipamento ? 200 : 120);
    grade_->setItemDelegateForColumn(cMarca, new ListaDigitavel(os::descricoes_grupofin(DM->Database, DM->empresa(), T("MARC")), grade_));
    grade_->setItemDelegateForColumn(cLocal, new ListaDigitavel(os::descricoes_grupofin(DM->Database, DM->empresa(), T("OSLC")), grade_));
    // An additional column without a configured name is hidden. Fields count from 1: k = 1 reads
    // field 2 and rules column 8.
    for (int k = 0; k < 3; ++k) {
        const QString titulo = config::campo_os(k + 1);
        grade_->setColumnHidden(cAdicional1 + k, titulo.isEmpty());
        if (!titulo.isEmpty())
            grade_->horizontalHeaderItem(cAdicional1 + k)->setText(titulo);
    }
    corpo()->addWidget(grade_);
    // The quantity already stands at 1, the low end of its range, and its signal is not connected
    // yet, so the first row is made by hand.
    linhas(1);
    connect(qtde_, &QSpinBox::valueChanged, this, [this](int n) { linhas(n); });
    connect(botaoCadastrar(), &QPushButton::clicked, this, [this] { cadastrar(); });
    resize(1000, 520);
}

// Only added rows are numbered: going from 3 to 5 creates indexes 3 and 4, shown as 4 and 5. Going
// down drops the last rows with their text.
void TCadOSMultiForm::linhas(int n)
{
    const int antes = grade_->rowCount();
    grade_->setRowCount(n);
    for (int i = antes; i < n; ++i) {
        auto* num = new QTableWidgetItem(QString::number(i + 1));
        // Leaving out the editable flag keeps the number from being typed over.
        num->setFlags(Qt::ItemIsEnabled);
        grade_->setItem(i, cNumero, num);
    }
}

void TCadOSMultiForm::recebe_cliente(const ClienteBusca& c)
{
    cliente_->setEscolha({c.COD, c.RAZAO, {}});
    // The choice above carries an empty row, so the contact is set directly, after the client.
    solicitante_->setText(c.CONTATO);
}

QStringList TCadOSMultiForm::cadastrar()
{
    osmulti::PorCliente p;
    if (!comum(p.comum))
        return {};
    if (!cliente_->textoNome().isEmpty()) {
        p.idcliente = cliente_->textoCodigo();
        p.nomecliente = cliente_->textoNome();
    }
    p.solicitante = solicitante_->text();
    auto texto = [this](int i, int c) {
        // linhas() creates items only in the number column, so a cell nobody has filled has none
        // and reads as empty.
        const QTableWidgetItem* it = grade_->item(i, c);
        return it ? it->text() : QString();
    };
    // Blank rows are passed on too, so the list is as long as the table.
    for (int i = 0; i < grade_->rowCount(); ++i) {
        osmulti::Equipamento e{texto(i, cEquipamento), texto(i, cSerie), texto(i, cMarca), texto(i, cDefeito), texto(i, cLocal),
                               texto(i, cProtocolo), {texto(i, cAdicional1), texto(i, cAdicional1 + 1), texto(i, cAdicional1 + 2)}};
        p.equipamentos.push_back(e);
    }
    if (!confirma())
        return {};
    try {
        const QStringList n = osmulti::abre_por_cliente(DM->Database, p, cfg_, sessao());
        // Reached only when the opening did not throw; after a database error the dialog stays
        // open with the typed rows.
        accept();
        return n;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return {};
    }
}

void abre_os_multi(QWidget* pai)
{
    TCadOSMultiForm f(pai);
    ui::execDialog(f);
}

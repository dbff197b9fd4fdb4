/*
 * Builds the fields shared by the dialogs that open service orders in batches, presets them from
 * the settings and the logged-in user, and turns them into an osmulti::Comum. The deadline is held
 * twice, as days and as a date, and two slots keep the pair in step, counting from the
 * registration date. Employees come from a typed code or from the search, which answers through
 * recebe_funcionario(). A subclass adds widgets through grade() and corpo(), connects the button,
 * and on a click calls comum(), then confirma(), then takes sessao() for the opening.
 */
#include "service_orders/multi/CadOSMultiBase.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// A list the user picks from but never types into: every key but Enter is dropped.
class SoEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, so letters and arrows cannot change the selection. Tab and
    // Backtab pass as well as Enter, or the keyboard could not leave the field. Other events, the
    // mouse's among them, go on to the list.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            return k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Backtab;
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

TCadOSMultiBase::TCadOSMultiBase(const QString& sufixo, bool situacaoDigitavel, QWidget* parent)
    : QDialog(parent), cfg_(os::config_os()), sufixo_(sufixo)
{
    setWindowTitle(S("Abertura de Multiplas OSs"));
    auto* raiz = new QVBoxLayout(this);
    grade_ = new QGridLayout;
    raiz->addLayout(grade_);
    corpo_ = new QVBoxLayout;
    raiz->addLayout(corpo_, 1);

    const QDate hoje = QDate::currentDate();
    cadastro_ = new ui::DateEdit(this);
    cadastro_->setObjectName(S("dt_cadastro"));
    cadastro_->setDate(hoje);
    cadastro_->setEnabled(cfg_.alteraCadastro);
    // Blank or non-numeric text gives 0, which makes the deadline today.
    const int padrao = cfg_.prazoPadrao.trimmed().toInt();
    dias_ = new QSpinBox(this);
    dias_->setObjectName(S("sp_dias"));
    dias_->setRange(0, 50);
    dias_->setValue(padrao);
    prazo_ = new ui::DateEdit(this);
    prazo_->setObjectName(S("dt_prazo"));
    prazo_->setDate(hoje.addDays(padrao));
    // A disabled field keeps its preset, and comum() still reads it.
    for (QWidget* w : {static_cast<QWidget*>(dias_), static_cast<QWidget*>(prazo_)})
        w->setEnabled(cfg_.alteraPrazo);
    connect(dias_, &QSpinBox::valueChanged, this, [this] { diasMudaram(); });
    connect(prazo_, &QLineEdit::editingFinished, this, [this] { prazoMudou(); });

    vendedor_ = new ui::CampoBusca(S("vendedor"), false, this);
    tecnico_ = new ui::CampoBusca(S("tecnico"), false, this);
    // Both fields get the same wiring: papel picks the role for the lookup by code, tipo (1
    // seller, 2 technician) goes with the search. The lambdas run after the loop has ended, so
    // they capture copies of these values.
    for (auto [campo, papel, tipo] : {std::tuple{vendedor_, os::Papel::Vendedor, 1}, {tecnico_, os::Papel::Tecnico, 2}}) {
        campo->resolve = [papel = papel](const QString& id) -> std::optional<ui::Escolha> {
            const QString nome = os::funcionario(DM->Database, DM->empresa(), papel, id);
            if (nome.isEmpty())
                return std::nullopt;
            return ui::Escolha{id.trimmed(), nome, {}};
        };
        campo->avisaNaoEncontrado = false;
        campo->busca = [this, tipo = tipo]() -> std::optional<ui::Escolha> {
            // With the suffix "cr" the seller's tag is "osmulticr" and the technician's
            // "osmulti2cr".
            const QString tag = (tipo == 1 ? S("osmulti") : S("osmulti2")) + sufixo_;
            busca_funcionario(this, tipo, false, tag, this);
            return std::nullopt; // the receiver filled the field
        };
    }
    const os::FuncionarioUsuario f = os::funcionario_do_usuario(DM->Database, usuario_id());
    if (f.vendedor)
        vendedor_->setEscolha({f.id.toString(), f.nome, {}});
    if (f.tecnico)
        tecnico_->setEscolha({f.id.toString(), f.nome, {}});

    situacao_ = new QComboBox(this);
    situacao_->setObjectName(S("cb_situacao"));
    situacao_->addItems(os::nomes_situacoes(DM->Database, DM->empresa()));
    situacao_->setEditable(situacaoDigitavel);
    if (!situacaoDigitavel)
        situacao_->installEventFilter(new SoEnter(situacao_));
    situacao_->setCurrentText(cfg_.situacaoCadastro);
    // A combo that is not editable ignores setCurrentText for a text outside its items, so a
    // preset status the company's list lacks is appended and then selected. An editable one has
    // already taken the text.
    if (situacao_->currentText() != cfg_.situacaoCadastro && !situacaoDigitavel) {
        situacao_->addItem(cfg_.situacaoCadastro);
        situacao_->setCurrentText(cfg_.situacaoCadastro);
    }
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(S("cb_tipo"));
    tipo_->addItem(QString());
    tipo_->addItems(os::descricoes_grupofin(DM->Database, DM->empresa(), S("OSTP")));

    auto* prazoLinha = new QHBoxLayout;
    prazoLinha->addWidget(dias_);
    prazoLinha->addWidget(prazo_);
    prazoLinha->addStretch(1);
    dias_->setMaximumWidth(70);
    // The row moves on after each second pair of label and field, so rows 0 to 2 are filled here.
    int l = 0;
    grade_->addWidget(new QLabel(S("Data de Cadastro:")), l, 0);
    grade_->addWidget(cadastro_, l, 1);
    grade_->addWidget(new QLabel(S("Prazo Conclusão (dias):")), l, 2);
    grade_->addLayout(prazoLinha, l++, 3);
    grade_->addWidget(new QLabel(S("Vendedor:")), l, 0);
    grade_->addWidget(vendedor_, l, 1);
    grade_->addWidget(new QLabel(S("Técnico:")), l, 2);
    grade_->addWidget(tecnico_, l++, 3);
    grade_->addWidget(new QLabel(S("Situação Atual:")), l, 0);
    grade_->addWidget(situacao_, l, 1);
    grade_->addWidget(new QLabel(S("Tipo de Atendimento:")), l, 2);
    grade_->addWidget(tipo_, l++, 3);
    grade_->setColumnStretch(1, 1);
    grade_->setColumnStretch(3, 1);

    auto* botoes = new QHBoxLayout;
    cadastrar_ = new QPushButton(S("Cadastrar OSs"), this);
    cadastrar_->setObjectName(S("bt_cadastrar"));
    auto* fechar = new QPushButton(S("Fechar Janela"), this);
    fechar->setObjectName(S("bt_fechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    botoes->addStretch(1);
    botoes->addWidget(cadastrar_);
    botoes->addWidget(fechar);
    raiz->addLayout(botoes);
}

void TCadOSMultiBase::recebe_funcionario(int id, const QString& nome, int tipo)
{
    (tipo == 1 ? vendedor_ : tecnico_)->setEscolha({QString::number(id), nome, {}});
}

// Setting the date from code does not emit editingFinished, so prazoMudou() is not called back.
// With 10 March and 5 days the deadline becomes 15 March; an invalid registration date leaves it
// alone.
void TCadOSMultiBase::diasMudaram()
{
    if (cadastro_->date().isValid())
        prazo_->setDate(cadastro_->date().addDays(dias_->value()));
}

void TCadOSMultiBase::prazoMudou()
{
    if (cadastro_->date().isValid() && prazo_->date().isValid()) {
        // Without the blocker setValue would run diasMudaram() and rewrite the date just typed. It
        // matters when the spin box clamps: a deadline 60 days ahead shows 50 days, and the date
        // would jump back to the 50th day.
        const QSignalBlocker b(dias_);
        dias_->setValue(int(cadastro_->date().daysTo(prazo_->date())));
    }
}

bool TCadOSMultiBase::comum(osmulti::Comum& c)
{
    // Both dates are checked before anything is written, so c is untouched on failure.
    if (!cadastro_->confere() || !prazo_->confere())
        return false;
    c.cadastro = cadastro_->date();
    c.dias = dias_->value();
    c.prazo = prazo_->date();
    c.situacao = situacao_->currentText();
    c.tipoAtendimento = tipo_->currentText();
    // A code counts only when the field also holds a name; otherwise id and name keep the values c
    // came with.
    if (!vendedor_->textoNome().isEmpty()) {
        c.idvendedor = vendedor_->textoCodigo().toInt();
        c.vendedor = vendedor_->textoNome();
    }
    if (!tecnico_->textoNome().isEmpty()) {
        c.idtecnico = tecnico_->textoCodigo().toInt();
        c.tecnico = tecnico_->textoNome();
    }
    return true;
}

bool TCadOSMultiBase::confirma(const QString& extra)
{
    QString t = S("Confirma a abertura das OSs ?");
    if (!extra.isEmpty())
        t += u'\n' + extra;
    return ui::show({t, S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

// The time is taken at the call, so it is the moment the orders are opened, not the dialog.
os::Sessao TCadOSMultiBase::sessao() const { return {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}; }

/*
 * Runs the label printing dialog, which works on a queue of labels kept in the database rather
 * than on screen. The fields at the top describe one label; inserir() puts it in the queue as many
 * times as asked, and the other buttons remove labels or set their observations. After each such
 * change atualiza() reads the queue again, so the grid shows what is stored. imprimir() reads the
 * layout and the queue afresh and sends a thermal job to the chosen port or previews a sheet. The
 * port itself lives in config.ini, read at the first show and written when the dialog ends.
 */
#include "stock/etiquetas/EtiquetasImpForm.h"

#include "core/documentos/linhas.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/labelprint/labelprint.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/etiquetas/EtiquetasConfForm.h"
#include "stock/etiquetas/EtiquetasImp2Form.h"
#include "stock/etiquetas/etiquetas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the printer port under section "etiquetas", key "porta"; showEvent() and done() must use
// the same pair.
QString arquivo_config() { return arquivo_programa(u"config.ini"_s); }

// The object name is also the key by which campo() finds the field.
QLineEdit* texto(QWidget* pai, const QString& nome, int max = 100)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(max);
    return e;
}

// Starts at 0 and not blank. The user can still clear it, and inserir() then counts the blank as
// zero.
ui::MoneyEdit* preco(QWidget* pai, const QString& nome)
{
    auto* e = new ui::MoneyEdit(pai, 2);
    e->setObjectName(nome);
    e->setDecimal(0);
    return e;
}

} // namespace

// Only builds and connects the widgets. The queue and the port are read in showEvent(), so
// constructing the form touches neither the database nor config.ini for them.
TEtiquetasImpForm::TEtiquetasImpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"EtiquetasImpForm"_s);
    setWindowTitle(u"Impressão de Etiquetas - Produtos"_s);
    auto* raiz = new QVBoxLayout(this);
    QGridLayout* g = nullptr;
    raiz->addWidget(ui::grupo(this, u"Etiqueta"_s, g));
    codigo_ = texto(this, u"ed_codigo"_s);
    referencia_ = texto(this, u"ed_referencia"_s);
    descricao_ = texto(this, u"ed_descricao"_s);
    barras_ = texto(this, u"ed_barras"_s);
    obs_ = texto(this, u"ed_obs"_s);
    // each label is a row of ETIQUETAS: VAR1 to VAR4 and VAR8
    ui::limita(codigo_, u"ETIQUETAS"_s, u"VAR1"_s, 100);
    ui::limita(referencia_, u"ETIQUETAS"_s, u"VAR2"_s, 100);
    ui::limita(descricao_, u"ETIQUETAS"_s, u"VAR3"_s, 100);
    ui::limita(barras_, u"ETIQUETAS"_s, u"VAR4"_s, 100);
    ui::limita(obs_, u"ETIQUETAS"_s, u"VAR8"_s, 100);
    preco1_ = preco(this, u"ed_preco1"_s);
    preco2_ = preco(this, u"ed_preco2"_s);
    preco3_ = preco(this, u"ed_preco3"_s);
    qtde_ = new QSpinBox(this);
    qtde_->setObjectName(u"ed_qtde"_s);
    // The minimum of 1 means "Inserir" cannot ask for zero labels.
    qtde_->setRange(1, 9999);
    auto* localizar = ui::botao(this, u"bt_localizar"_s, u"Localizar"_s);
    ui::linha(g, 0, {{u"Código"_s, codigo_}, {QString(), localizar}, {u"Referência"_s, referencia_}});
    ui::linha(g, 1, {{u"Descrição"_s, descricao_, 3}, {u"Código de Barras"_s, barras_}});
    ui::linha(g, 2, {{u"Preço 01"_s, preco1_}, {u"Preço 02"_s, preco2_}, {u"Preço 03"_s, preco3_}});
    ui::linha(g, 3, {{u"Qtde de Etiquetas"_s, qtde_}, {u"Observações"_s, obs_, 3}});

    auto* acoes = new QHBoxLayout;
    auto* inserir = ui::botao(this, u"bt_inserir"_s, u"Inserir"_s);
    auto* remover = ui::botao(this, u"bt_remover"_s, u"Remover Etiqueta"_s);
    auto* tudo = ui::botao(this, u"bt_remover_tudo"_s, u"Remover Tudo"_s);
    auto* observacoes = ui::botao(this, u"bt_observacoes"_s, u"Inserir Observações"_s);
    for (QPushButton* b : {inserir, remover, tudo, observacoes})
        acoes->addWidget(b);
    acoes->addStretch();
    raiz->addLayout(acoes);

    // The keys VAR1 to VAR8 must match those atualiza() puts in each row. IDETIQUETA travels in
    // the rows without a column, for removerEtiqueta().
    grade_ = new ui::Grade({{u"VAR1"_s, u"Código"_s, 80},
                            {u"VAR2"_s, u"Referência"_s, 90},
                            {u"VAR3"_s, u"Descrição"_s, 260},
                            {u"VAR4"_s, u"Código de Barras"_s, 120},
                            {u"VAR5"_s, u"Preço 01"_s, 80, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                            {u"VAR6"_s, u"Preço 02"_s, 80, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                            {u"VAR7"_s, u"Preço 03"_s, 80, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                            {u"VAR8"_s, u"Observações"_s, 160}},
                           this);
    grade_->setObjectName(u"grade_etiquetas"_s);
    raiz->addWidget(grade_, 1);

    auto* baixo = new QHBoxLayout;
    porta_ = new QComboBox(this);
    porta_->setObjectName(u"cb_porta"_s);
    // Editable, so a port or share outside the suggestions can be typed; imprimir() uses the text
    // as it stands.
    porta_->setEditable(true);
    porta_->addItems({u"\\\\localhost\\zebra"_s, u"\\\\localhost\\argox"_s, u"LPT1"_s, u"LPT2"_s, u"LPT3"_s, u"LPT4"_s});
    porta_->setMinimumWidth(200);
    ui::naoGravada(porta_); // kept in the settings file
    auto* conf = ui::botao(this, u"bt_configuracoes"_s, u"Configurações"_s);
    auto* imprimir = ui::botao(this, u"bt_imprimir"_s, u"Imprimir"_s);
    baixo->addWidget(new QLabel(u"Porta:"_s, this));
    baixo->addWidget(porta_);
    baixo->addStretch();
    baixo->addWidget(conf);
    baixo->addWidget(imprimir);
    raiz->addLayout(baixo);

    // The form passes itself as the receiver too: the chosen product arrives in recebe_produto().
    connect(localizar, &QPushButton::clicked, this, [this] { busca_produto(this, u"etq"_s, QString(), this); });
    // The explicit this-> is needed because the local button named inserir hides the method of
    // that name; the same holds for imprimir below.
    connect(inserir, &QPushButton::clicked, this, [this] { this->inserir(); });
    connect(remover, &QPushButton::clicked, this, [this] { removerEtiqueta(); });
    connect(tudo, &QPushButton::clicked, this, [this] { removerTudo(); });
    connect(observacoes, &QPushButton::clicked, this, [this] { inserirObservacoes(); });
    connect(conf, &QPushButton::clicked, this, [this] { configuracoes(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });
    resize(1000, 600);
}

// Gives null when no line edit has that object name.
QLineEdit* TEtiquetasImpForm::campo(const QString& nome) const { return findChild<QLineEdit*>(nome); }

// A dialog can be shown more than once, but the port and the queue are loaded only the first time;
// a later show keeps the port the user has set.
void TEtiquetasImpForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (lido_)
        return;
    lido_ = true;
    porta_->setCurrentText(ini::IniFile::value(arquivo_config(), u"etiquetas"_s, u"porta"_s));
    atualiza();
}

// accept(), reject() and the window's close button all end here, so the port is kept however the
// dialog is closed. Without the lido_ test, a form that was never shown would overwrite the stored
// port with the first suggestion of the list.
void TEtiquetasImpForm::done(int r)
{
    if (lido_)
        ini::IniFile::setValue(arquivo_config(), u"etiquetas"_s, u"porta"_s, porta_->currentText());
    QDialog::done(r);
}

// Replaces the grid's rows with the queue as stored. When the queue cannot be read, the list is
// still empty at the end, so after the message the grid shows no rows instead of outdated ones.
void TEtiquetasImpForm::atualiza()
{
    std::vector<QVariantMap> linhas;
    try {
        for (const etiquetas::Etiqueta& e : etiquetas::fila(DM->Database))
            linhas.push_back({{u"IDETIQUETA"_s, e.id}, {u"VAR1"_s, e.codigo}, {u"VAR2"_s, e.referencia}, {u"VAR3"_s, e.descricao},
                              {u"VAR4"_s, e.barras}, {u"VAR5"_s, documentos::coluna(e.preco1)}, {u"VAR6"_s, documentos::coluna(e.preco2)}, {u"VAR7"_s, documentos::coluna(e.preco3)},
                              {u"VAR8"_s, e.obs}});
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    grade_->setLinhas(std::move(linhas));
}

// Copies the chosen product into the fields and stores nothing: the user can still edit them
// before "Inserir". The quantity and the observations stay as they were.
void TEtiquetasImpForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    codigo_->setText(p.nprod);
    descricao_->setText(p.descricao);
    referencia_->setText(p.reforigi);
    barras_->setText(p.codbarras);
    preco1_->setDecimal(p.precovenda);
    preco2_->setDecimal(p.precovenda2);
    preco3_->setDecimal(p.precovenda3);
}

// Checks the three prices before anything is written. Text that gives no decimal is refused, with
// the focus moved to that field; a blank price passes and becomes zero. The fields are not cleared
// afterwards, so pressing the button again with a quantity of 3 queues three more of the same
// label.
void TEtiquetasImpForm::inserir()
{
    for (ui::MoneyEdit* m : {preco1_, preco2_, preco3_}) {
        if (!m->text().trimmed().isEmpty() && !m->decimal()) {
            ui::aviso(u"'%1' não é um valor válido."_s.arg(m->text()));
            m->setFocus();
            return;
        }
    }
    const auto v = [](ui::MoneyEdit* m) { return m->decimal().value_or(money::Decimal()); };
    // Filled by position, with the id left empty because the label is not stored yet.
    const etiquetas::Etiqueta e{{}, codigo_->text(), referencia_->text(), descricao_->text(), barras_->text(),
                                v(preco1_), v(preco2_), v(preco3_), obs_->text()};
    try {
        etiquetas::insere(DM->Database, e, qtde_->value());
    } catch (const db::Error& x) {
        ui::erro(x.message());
    }
    // Runs after a failed insert too, so the grid shows what the database really holds.
    atualiza();
}

// Deletes by the row's IDETIQUETA and not by its position, so the right label goes even if the
// queue has changed since the grid was filled. A negative index means no current row, and nothing
// happens.
void TEtiquetasImpForm::removerEtiqueta()
{
    const int i = grade_->linhaAtual();
    if (i < 0)
        return;
    try {
        etiquetas::remove(DM->Database, grade_->linha(i).value(u"IDETIQUETA"_s));
    } catch (const db::Error& x) {
        ui::erro(x.message());
    }
    atualiza();
}

// Any answer but Yes, closing the question included, leaves the queue alone.
void TEtiquetasImpForm::removerTudo()
{
    if (ui::show({u"Deseja excluir todas as etiquetas?"_s, u"Excluir"_s, ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        etiquetas::remove_todas(DM->Database);
    } catch (const db::Error& x) {
        ui::erro(x.message());
    }
    atualiza();
}

// Writes the observation field over the whole stored queue, replacing what single labels had. An
// empty field does nothing, so this button cannot be used to clear the observations. Labels
// inserted later take the field's text through inserir().
void TEtiquetasImpForm::inserirObservacoes()
{
    if (obs_->text().isEmpty())
        return;
    if (ui::show({u"Deseja incluir as observações em todas as etiquetas?"_s, u"Atenção"_s, ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        etiquetas::observacao_em_todas(DM->Database, obs_->text());
    } catch (const db::Error& x) {
        ui::erro(x.message());
    }
    atualiza();
}

// The dialog's result is not needed: it saves by itself, and imprimir() reads the layout again on
// each print.
void TEtiquetasImpForm::configuracoes()
{
    TEtiquetasConfForm f(this);
    ui::execDialog(f);
}

// Prints the stored queue, so a label typed in the fields but not yet inserted is left out. The
// queue is not emptied afterwards; the same labels can be printed again until they are removed.
void TEtiquetasImpForm::imprimir()
{
    try {
        const etiquetas::Layout l = etiquetas::le_layout(DM->Database);
        const std::vector<etiquetas::Etiqueta> fila = etiquetas::fila(DM->Database);
        if (config::impressora_etiquetas() == etiquetas::miniImpressoras) {
            // Tested before the job is built, so a refused layout sends nothing to the printer.
            if (const QString r = etiquetas::recusa_colunas(l); !r.isEmpty()) {
                ui::aviso(r);
                return;
            }
            QStringList avisos;
            // Builds the whole job in memory first and collects a line for each label whose code
            // had to be left out. Such labels do not stop the job: the user is told, and then it
            // is sent.
            const QByteArray job = etiquetas::trabalho_termico(l, fila, &avisos);
            if (!avisos.isEmpty())
                ui::aviso(u"Etiquetas impressas sem o código de barras:\n"_s + avisos.join(u'\n'));
            labelprint::envia(porta_->currentText(), job);
            return;
        }
        // The constructor lays out the sheet and gathers its warnings, so avisos() can be read
        // before the document is made for the preview.
        const TEtiquetasImp2Form folha(l, fila);
        if (!folha.avisos().isEmpty())
            ui::aviso(u"Etiquetas impressas sem o código de barras:\n"_s + folha.avisos().join(u'\n'));
        report::PreviewDialog p(folha.documento(), this);
        ui::execDialog(p);
    } catch (const db::Error& x) {
        ui::erro(x.message());
    } catch (const labelprint::Erro& x) {
        // Printing errors have a type of their own, apart from db::Error. Both are caught here
        // because an exception must not leave a slot called by Qt.
        ui::erro(x.mensagem);
    }
}

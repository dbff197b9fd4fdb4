/*
 * Gives the user a memo for SQL, a history page and a grid for the result. The text goes from the
 * memo to console::executa(), and what comes back decides the rest: a query fills the model behind
 * the grid, any other command empties it and reports success. The export writes what the model
 * holds at that moment and does not run the statement again. The window keeps only a reference to
 * the connection, which must outlive it.
 */
#include "core/ferramentas/SQLForm.h"

#include "core/ferramentas/ModeloResultado.h"
#include "core/ferramentas/console.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Error.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RealceSql.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TSQLForm::TSQLForm(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("SQLForm"));
    setWindowTitle(QStringLiteral("Comandos SQL"));

    QFont fixa(QStringLiteral("DejaVu Sans Mono"));
    // The hint makes Qt choose another fixed-width font where the named one is not installed, so
    // columns in the SQL text stay aligned.
    fixa.setStyleHint(QFont::Monospace);
    fixa.setPointSize(10);

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("paginas"));
    memo_ = new QPlainTextEdit(paginas_);
    memo_->setObjectName(QStringLiteral("AdvMemo1"));
    memo_->setFont(fixa);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    new ui::RealceSql(memo_->document());
    historico_ = new QPlainTextEdit(paginas_);
    historico_->setObjectName(QStringLiteral("edHistorico"));
    historico_->setFont(fixa);
    historico_->setReadOnly(true);
    historico_->setLineWrapMode(QPlainTextEdit::NoWrap);
    paginas_->addTab(memo_, QStringLiteral("SQL"));
    paginas_->addTab(historico_, QStringLiteral("Histórico"));

    modelo_ = new ModeloResultado(this);
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBAdvGrid1"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setDefaultSectionSize(22);

    auto* executar = new QPushButton(QStringLiteral("Executar SQL"), this);
    executar->setObjectName(QStringLiteral("bt_executar"));
    executar->setToolTip(QStringLiteral("F9"));
    auto* exportar = new QPushButton(QStringLiteral("Exportar p/ Excel"), this);
    exportar->setObjectName(QStringLiteral("bt_exportar"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    fechar->setObjectName(QStringLiteral("bt_fechar"));
    // After a query the focus is in the grid, and Enter there could click an auto-default button
    // and run the statement a second time.
    for (QPushButton* b : {executar, exportar, fechar})
        b->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(executar);
    botoes->addWidget(exportar);
    botoes->addStretch();
    botoes->addWidget(fechar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(paginas_, 2);
    l->addWidget(grade_, 3);
    l->addLayout(botoes);
    resize(960, 640);

    connect(executar, &QPushButton::clicked, this, &TSQLForm::executar);
    connect(exportar, &QPushButton::clicked, this, &TSQLForm::exportar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    // The filter is set on the memo alone, so F9 works only while the memo has the focus.
    memo_->installEventFilter(this);
    memo_->setFocus();
}

bool TSQLForm::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // ends the event here, so the memo does not get the key.
    if (o == memo_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F9) {
        executar();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TSQLForm::executar()
{
    // The whole text is taken, even when only a part of it is selected.
    const QString texto = memo_->toPlainText();
    if (texto.trimmed().isEmpty())
        return;
    // Declared outside the try so that everything after it runs only on success. A failed
    // statement leaves the history, the grid and the typed text as they were.
    console::Resultado r;
    try {
        r = console::executa(db_, texto);
    } catch (const db::Error& e) {
        ui::mensagem(db::mensagem_tecnica(e), QStringLiteral("ERRO"), ui::Icon::Error);
        memo_->setFocus();
        return;
    }
    historico_->appendPlainText(console::historico(texto, QTime::currentTime()));
    // The test is on the kind of statement, not on the number of rows: a query that finds nothing
    // still puts its column headings in the grid.
    if (r.consulta) {
        modelo_->setResultado(std::move(r.colunas), std::move(r.linhas));
        grade_->resizeColumnsToContents();
        grade_->setFocus();
    } else {
        // Rows of an earlier query must not pass for the result of this command, and with no
        // columns left exportar() has nothing to write.
        modelo_->limpa();
        ui::mensagem(QStringLiteral("Comando SQL Executado com Sucesso !!!"), QStringLiteral("Informação"),
                     ui::Icon::Information);
        // The button can also be clicked while the history page is in front, so the memo's page is
        // raised before it gets the focus.
        paginas_->setCurrentWidget(memo_);
        memo_->setFocus();
    }
}

void TSQLForm::exportar()
{
    // Columns are tested rather than rows: a query without rows can still be exported, while
    // nothing happens before the first query or after a command.
    if (modelo_->colunas().isEmpty())
        return;
    // The row limit is checked before the user is asked for a file name, and the refusal carries
    // its own text.
    if (const auto recusa = sheet::excedeLinhas(qint64(modelo_->linhas().size()))) {
        ui::aviso(*recusa);
        return;
    }
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Relatório"), QStringLiteral("Excel (*.xlsx)"),
                                        QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo, QStringLiteral(".xlsx"));
    std::vector<sheet::Column> colunas;
    for (const QString& c : modelo_->colunas())
        colunas.push_back({c});
    ui::informaPlanilha(sheet::writeXlsx(arquivo, colunas, modelo_->linhas()));
}

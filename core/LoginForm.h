#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login: company, user and password. Accepted once a user is signed in (see sessao.h);
// rejected only by "Fechar Sistema", which ends the program. Escape and Alt+F4 do nothing.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void carrega();
    void entrar();
    void lembrete();
    void atualizaDica();
    int usuarioEscolhido() const;
    int empresaEscolhida() const;

    QComboBox* empresas_;
    QComboBox* usuarios_;
    QLineEdit* senha_;
    QLabel* lbSenha_;
    QPushButton* entrar_;
    QPushButton* lembrete_;
    QPushButton* fechar_;
    bool fechando_ = false;
};
